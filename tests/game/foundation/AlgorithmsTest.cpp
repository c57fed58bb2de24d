/*
 * Checks the combination and permutation helpers and the priority queue. The exact order of the
 * results is part of what is tested, as is the difference between arguments that give no result
 * and arguments that throw.
 */
#include "game/foundation/Algorithms.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Turns each list of characters into one string, so a whole result can be compared in order at a
// glance.
std::vector<std::string> Joined(const std::vector<std::vector<char>>& lists)
{
    std::vector<std::string> out;
    for (auto& one : lists) out.emplace_back(one.begin(), one.end());
    return out;
}

using Strings = std::vector<std::string>;

TEST(AlgorithmsTest, CombinationsAndPermutationsInTheirOrder)
{
    const std::vector<char> abc{'A', 'B', 'C'};
    EXPECT_EQ(Joined(*Algorithms<char>::GetCombination(abc, 2)), (Strings{"BC", "AC", "AB"}));
    EXPECT_EQ(Joined(*Algorithms<char>::GetCombination(abc, 3)), (Strings{"ABC"}));
    // Asking for more elements than there are gives no value, while asking for 0 is an error.
    EXPECT_FALSE(Algorithms<char>::GetCombination(abc, 4));
    EXPECT_THROW(Algorithms<char>::GetCombination(abc, 0), tess::Error);

    // CBA comes before CAB because the orders are made by swapping: exchanging A and C in ABC
    // gives CBA first.
    EXPECT_EQ(Joined(*Algorithms<char>::GetPermutation(abc)), (Strings{"ABC", "ACB", "BAC", "BCA", "CBA", "CAB"}));
    // Only positions 1 to 2 are rearranged, so A stays in front. Both bounds are inclusive, which
    // is why 3 is out of range below.
    EXPECT_EQ(Joined(*Algorithms<char>::GetPermutation(abc, 1, 2)), (Strings{"ABC", "ACB"}));
    EXPECT_FALSE(Algorithms<char>::GetPermutation(abc, -1, 2));
    EXPECT_FALSE(Algorithms<char>::GetPermutation(abc, 0, 3));
    EXPECT_FALSE(Algorithms<char>::GetPermutation(std::vector<char>{}));

    // The pairs come in the order of GetCombination, each followed by its own rearrangements: 3
    // pairs * 2 orders = 6.
    EXPECT_EQ(Joined(*Algorithms<char>::GetPermutation(abc, 2)), (Strings{"BC", "CB", "AC", "CA", "AB", "BA"}));
    EXPECT_FALSE(Algorithms<char>::GetPermutation(abc, 4));

    std::vector<char> work = abc;
    std::optional<Algorithms<char>::List> list;
    Algorithms<char>::GetPermutation(list, work, 0, 2);
    // The overload works by swapping inside the caller's vector and must undo its swaps.
    EXPECT_EQ(work, abc);
}

TEST(AlgorithmsTest, PriorityQueueGivesTheSmallestFirst)
{
    PriorityQueue<std::string, int> queue;
    queue.Enqueue("x", 5);
    queue.Enqueue("y", 1);
    queue.Enqueue("z", 3);
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.Peek(), "y");
    EXPECT_EQ(queue.PeekPriority(), 1);
    EXPECT_EQ(queue.Dequeue(), "y");
    EXPECT_EQ(queue.Dequeue(), "z");
    EXPECT_EQ(queue.Dequeue(), "x");
    EXPECT_TRUE(queue.IsEmpty());

    // Equal priorities leave in the order they came.
    queue.Enqueue("first", 2);
    queue.Enqueue("second", 2);
    EXPECT_EQ(queue.Dequeue(), "first");
    EXPECT_EQ(queue.Dequeue(), "second");

    // Many values, with a reversed comparer: the largest first, in order.
    PriorityQueue<int, int> largest([](const int& a, const int& b) { return b - a; });
    // With b - a the larger value compares as smaller, so 9 comes out first.
    for (int v : {4, 9, 1, 7, 3, 8, 2, 6, 5, 0}) largest.Enqueue(v, v);
    for (int expected = 9; expected >= 0; --expected) EXPECT_EQ(largest.Dequeue(), expected);
}

TEST(AlgorithmsTest, PriorityQueueErrors)
{
    PriorityQueue<int, int> queue;
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    for (auto op : {+[](PriorityQueue<int, int>& q) { q.Dequeue(); }, +[](PriorityQueue<int, int>& q) { q.Peek(); },
                    +[](PriorityQueue<int, int>& q) { q.PeekPriority(); }}) {
        try {
            op(queue);
            ADD_FAILURE() << "an empty queue answered";
        } catch (const tess::Error& e) {
            EXPECT_EQ(e.Kind(), tess::ErrorKind::InvalidOperation);
            EXPECT_EQ(e.Message(), "Queue is empty");
        }
    }
    queue.Enqueue(1, 1);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    // A null comparer is refused on construction. The extra parentheses keep the macro from
    // splitting the template arguments at the comma.
    EXPECT_THROW((PriorityQueue<int, int>(nullptr)), tess::Error);
}

}  // namespace
