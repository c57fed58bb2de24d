// Generic toolkit helpers: the combinations and permutations of an array's elements, and a
// binary min-heap of element and priority pairs.
#pragma once

#include "engine/core/Error.h"

#include <compare>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

template <class T> class Algorithms {
public:
    using List = std::vector<std::vector<T>>;

    static void Swap(T& a, T& b) { std::swap(a, b); }

    // Every n-element combination, each in ascending index order, the last chosen index starting
    // from the highest: (A, B, C) taking 2 gives BC, AC, AB. None when t is shorter than n.
    static std::optional<List> GetCombination(const std::vector<T>& t, int n)
    {
        if (n <= 0) tess::Throw(tess::ErrorKind::Argument, "Algorithms", "a combination needs at least one element");
        if (int(t.size()) < n) return std::nullopt;
        std::optional<List> list;
        std::vector<int> b(size_t(n), 0);
        GetCombination(list, t, int(t.size()), n, b, n);
        return list;
    }

    static void GetCombination(std::optional<List>& list, const std::vector<T>& t, int n, int m, std::vector<int>& b,
                               int M)
    {
        if (!list) list.emplace();
        for (int i = n; i >= m; --i) {
            b[size_t(m - 1)] = i - 1;
            if (m > 1) {
                GetCombination(list, t, i - 1, m - 1, b, M);
            } else {
                std::vector<T> one;
                one.reserve(size_t(M));
                for (int j = 0; j < M; ++j) one.push_back(t[size_t(b[size_t(j)])]);
                list->push_back(std::move(one));
            }
        }
    }

    static std::optional<List> GetPermutation(const std::vector<T>& t)
    {
        return GetPermutation(t, 0, int(t.size()) - 1);
    }

    // Every ordering of the elements between the two positions, each a full copy of t.
    static std::optional<List> GetPermutation(const std::vector<T>& t, int startIndex, int endIndex)
    {
        if (startIndex < 0 || endIndex > int(t.size()) - 1 || startIndex > endIndex) return std::nullopt;
        std::optional<List> list;
        std::vector<T> work = t;
        GetPermutation(list, work, startIndex, endIndex);
        return list;
    }

    // Leaves t as it found it.
    static void GetPermutation(std::optional<List>& list, std::vector<T>& t, int startIndex, int endIndex)
    {
        if (!list) list.emplace();
        if (startIndex == endIndex) {
            list->push_back(t);
            return;
        }
        for (int i = startIndex; i <= endIndex; ++i) {
            Swap(t[size_t(startIndex)], t[size_t(i)]);
            GetPermutation(list, t, startIndex + 1, endIndex);
            Swap(t[size_t(startIndex)], t[size_t(i)]);
        }
    }

    // Every n-element arrangement: the orderings of each combination, combinations in their order.
    static std::optional<List> GetPermutation(const std::vector<T>& t, int n)
    {
        auto combinations = GetCombination(t, n);
        if (!combinations) return std::nullopt;
        List result;
        for (auto& combination : *combinations) {
            if (auto orderings = GetPermutation(combination))
                for (auto& one : *orderings) result.push_back(std::move(one));
        }
        return result;
    }
};

// The smallest priority comes out first; equal priorities come out in the order they went in
// only while nothing else disturbs the heap (it is a heap, not a stable sort).
template <class TElement, class TPriority> class PriorityQueue {
public:
    // Negative, zero or positive, as a three-way comparison.
    using Comparer = std::function<int(const TPriority&, const TPriority&)>;

    PriorityQueue() : _comparer([](const TPriority& a, const TPriority& b) { return a < b ? -1 : (b < a ? 1 : 0); }) {}
    explicit PriorityQueue(Comparer comparer) : _comparer(std::move(comparer))
    {
        if (!_comparer) tess::Throw(tess::ErrorKind::Argument, "PriorityQueue", "comparer");
    }

    int Count() const { return int(_heap.size()); }
    bool IsEmpty() const { return _heap.empty(); }

    void Enqueue(TElement element, TPriority priority)
    {
        _heap.emplace_back(std::move(element), std::move(priority));
        HeapifyUp(int(_heap.size()) - 1);
    }

    TElement Dequeue()
    {
        RequireItems();
        TElement element = std::move(_heap.front().first);
        Swap(0, int(_heap.size()) - 1);
        _heap.pop_back();
        if (!_heap.empty()) HeapifyDown(0);
        return element;
    }

    const TElement& Peek() const
    {
        RequireItems();
        return _heap.front().first;
    }
    const TPriority& PeekPriority() const
    {
        RequireItems();
        return _heap.front().second;
    }

    void Clear() { _heap.clear(); }

    // The pairs in heap order, which is not sorted order.
    auto begin() const { return _heap.begin(); }
    auto end() const { return _heap.end(); }

private:
    void RequireItems() const
    {
        if (_heap.empty()) tess::Throw(tess::ErrorKind::InvalidOperation, "PriorityQueue", "Queue is empty");
    }

    void HeapifyUp(int index)
    {
        while (index > 0) {
            const int parent = (index - 1) / 2;
            if (_comparer(_heap[size_t(index)].second, _heap[size_t(parent)].second) >= 0) break;
            Swap(index, parent);
            index = parent;
        }
    }

    void HeapifyDown(int index)
    {
        const int count = int(_heap.size());
        for (;;) {
            int child = 2 * index + 1;
            if (child >= count) break;
            const int right = child + 1;
            if (right < count && _comparer(_heap[size_t(right)].second, _heap[size_t(child)].second) < 0) child = right;
            if (_comparer(_heap[size_t(index)].second, _heap[size_t(child)].second) <= 0) break;
            Swap(index, child);
            index = child;
        }
    }

    void Swap(int i, int j) { std::swap(_heap[size_t(i)], _heap[size_t(j)]); }

    std::vector<std::pair<TElement, TPriority>> _heap;
    Comparer _comparer;
};
