/*
 * Keeps a grid of integers in one row-by-row vector and answers questions about places, borders,
 * neighbours and paths. Most queries that take an id first find its cell with
 * `GetElementPosition`, a linear scan, and then step from that row and column;
 * `GetSurroundingNeighborsGroup` instead computes the place from the id itself and so relies on
 * the default numbering. Cell access through `operator()` is range-checked and throws. Only
 * `GetMatrixLayers` draws on the shared random source, so its order differs between calls while
 * the other queries depend on the grid and their arguments alone.
 */
#include "game/puzzle/Matrix.h"

#include "engine/core/Error.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <deque>
#include <fmt/format.h>

namespace {

constexpr const char* kOrigin = "Matrix";
constexpr const char* kBadSize = "行和列必须大于0";
constexpr const char* kOutOfRange = "索引超出范围";

[[noreturn]] void Fail(const char* message) { tess::Throw(tess::ErrorKind::Argument, kOrigin, message); }

}  // namespace

// Delegates for the size check and the allocation, then overwrites the zeros with each cell's
// index: 2 x 3 gives rows 0 1 2 and 3 4 5.
Matrix::Matrix(int rows, int columns) : Matrix(rows, columns, 0)
{
    for (size_t i = 0; i < m_data.size(); ++i) m_data[i] = static_cast<int>(i);
}

Matrix::Matrix(int rows, int columns, int defaultValue)
{
    // Must precede the casts below, where a negative count would become a huge size.
    if (rows < 1 || columns < 1) Fail(kBadSize);
    m_rows = rows;
    m_columns = columns;
    m_data.assign(size_t(rows) * size_t(columns), defaultValue);
}

Matrix::Matrix(const std::vector<std::vector<int>>& array)
{
    // `front()` is undefined on an empty vector, so the outer test has to come first. The first
    // row then sets the width that every later row must match.
    if (array.empty() || array.front().empty()) Fail(kBadSize);
    m_rows = static_cast<int>(array.size());
    m_columns = static_cast<int>(array.front().size());
    m_data.reserve(size_t(m_rows) * size_t(m_columns));
    for (auto& row : array) {
        if (static_cast<int>(row.size()) != m_columns) Fail("行的长度不一致");
        m_data.insert(m_data.end(), row.begin(), row.end());
    }
}

void Matrix::CheckInside(int row, int col) const
{
    if (!Inside(row, col)) Fail(kOutOfRange);
}

int& Matrix::operator()(int row, int col)
{
    CheckInside(row, col);
    return m_data[size_t(row) * size_t(m_columns) + size_t(col)];
}

int Matrix::operator()(int row, int col) const
{
    CheckInside(row, col);
    return m_data[size_t(row) * size_t(m_columns) + size_t(col)];
}

Matrix operator+(const Matrix& a, const Matrix& b)
{
    if (a.m_rows != b.m_rows || a.m_columns != b.m_columns) Fail("矩阵维度不匹配，无法相加");
    Matrix sum(a.m_rows, a.m_columns, 0);
    for (size_t i = 0; i < sum.m_data.size(); ++i) sum.m_data[i] = a.m_data[i] + b.m_data[i];
    return sum;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    if (a.m_columns != b.m_rows) Fail("矩阵维度不匹配，无法相乘");
    Matrix product(a.m_rows, b.m_columns, 0);
    for (int r = 0; r < a.m_rows; ++r)
        for (int c = 0; c < b.m_columns; ++c) {
            int sum = 0;
            for (int k = 0; k < a.m_columns; ++k) sum += a(r, k) * b(k, c);
            product(r, c) = sum;
        }
    return product;
}

Matrix Matrix::Transpose() const
{
    Matrix t(m_columns, m_rows, 0);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) t(c, r) = (*this)(r, c);
    return t;
}

std::vector<int> Matrix::ToList() const { return m_data; }

std::string Matrix::ToString() const
{
    // A first pass measures each column, since padding needs the widest value before anything is
    // written. A column holding 9 and 10 is 2 wide and is printed in fields of 3.
    std::vector<size_t> widths(size_t(m_columns), 0);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], std::to_string((*this)(r, c)).size());
    std::string out;
    for (int r = 0; r < m_rows; ++r) {
        out += "[ ";
        for (int c = 0; c < m_columns; ++c) out += fmt::format("{:<{}}", (*this)(r, c), widths[size_t(c)] + 1);
        out += "]\n";
    }
    return out;
}

Matrix::Position Matrix::GetElementPosition(int id) const
{
    auto it = std::find(m_data.begin(), m_data.end(), id);
    if (it == m_data.end()) return kNowhere;
    // The row-by-row index splits back into a position: with 6 columns, index 8 is row 1, column
    // 2.
    auto index = static_cast<int>(it - m_data.begin());
    return {index / m_columns, index % m_columns};
}

bool Matrix::IsEdgeElement(int row, int col) const
{
    CheckInside(row, col);
    return row == 0 || row == m_rows - 1 || col == 0 || col == m_columns - 1;
}

bool Matrix::IsEdgeElement(int id) const
{
    auto [row, col] = GetElementPosition(id);
    if (row < 0) Fail("元素不存在于矩阵中");
    return IsEdgeElement(row, col);
}

// Four strips, each starting past the cells already taken: a default 3 x 3 grid gives 0 1 2, then
// 5 8, then 7 6, then 3. The two guards keep a single row or a single column from being walked
// back over and listed twice.
std::vector<int> Matrix::GetEdgeElements() const
{
    std::vector<int> edge;
    for (int c = 0; c < m_columns; ++c) edge.push_back((*this)(0, c));
    for (int r = 1; r < m_rows; ++r) edge.push_back((*this)(r, m_columns - 1));
    if (m_rows > 1)
        for (int c = m_columns - 2; c >= 0; --c) edge.push_back((*this)(m_rows - 1, c));
    if (m_columns > 1)
        for (int r = m_rows - 2; r >= 1; --r) edge.push_back((*this)(r, 0));
    return edge;
}

std::vector<int> Matrix::GetCornerElements() const
{
    std::vector<int> corners{(*this)(0, 0)};
    // The size tests keep one cell from counting as several corners; a 1 x 1 grid yields a single
    // id.
    if (m_columns > 1) corners.push_back((*this)(0, m_columns - 1));
    if (m_rows > 1) corners.push_back((*this)(m_rows - 1, 0));
    if (m_rows > 1 && m_columns > 1) corners.push_back((*this)(m_rows - 1, m_columns - 1));
    return corners;
}

bool Matrix::IsCornerElement(int id) const
{
    auto corners = GetCornerElements();
    return std::find(corners.begin(), corners.end(), id) != corners.end();
}

std::vector<int> Matrix::At(int id, std::initializer_list<Position> offsets) const
{
    std::vector<int> out;
    auto [row, col] = GetElementPosition(id);
    // Needed because `kNowhere` is (-1, -1): the offset (1, 1) from there would land on cell (0,
    // 0) and report a neighbour for an id that is not in the grid.
    if (row < 0) return out;
    for (auto [dr, dc] : offsets)
        if (Inside(row + dr, col + dc)) out.push_back((*this)(row + dr, col + dc));
    return out;
}

std::vector<int> Matrix::GetNeighborElements(int id) const { return At(id, {{-1, 0}, {0, -1}, {0, 1}, {1, 0}}); }

std::vector<int> Matrix::GetNinePalaceNeighborElements(int id) const
{
    return At(id, {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}});
}

std::vector<int> Matrix::GetRhombusNeighbors(int id) const
{
    return At(id,
              {{-2, 0}, {0, -2}, {2, 0}, {0, 2}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}});
}

std::vector<std::vector<int>> Matrix::GetRhombusNeighborsGroup(int id) const
{
    return {At(id, {{-2, 0}, {0, -2}, {2, 0}, {0, 2}}), At(id, {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}),
            At(id, {{-1, 0}, {0, -1}, {0, 1}, {1, 0}})};
}

std::vector<std::vector<int>> Matrix::GetSurroundingNeighborsGroup(int id) const
{
    std::vector<std::vector<int>> rings;
    int side = m_rows;
    // Arithmetic on the id, not a search, so the result is right only where cell values follow the
    // default numbering of a square grid.
    int row = id / side, col = id % side;
    auto add = [&](std::vector<int>& ring, int r, int c) {
        if (r >= 0 && r < side && c >= 0 && c < side && Inside(r, c)) ring.push_back((*this)(r, c));
    };
    for (int d = 1; d <= 3; ++d) {
        std::vector<int> ring;
        for (int l = -d; l <= d; ++l) {
            // The columns left over once |l| of the distance is spent on rows. For d = 2 and l =
            // -1 it is 1, adding (row - 1, col - 1) and (row + 1, col + 1). At |l| = d it is 0,
            // and both sides would be the same cell, so that cell is added once.
            int across = d - std::abs(l);
            if (across == 0) {
                add(ring, row + l, col);
            } else {
                add(ring, row + l, col - across);
                add(ring, row - l, col + across);
            }
        }
        rings.push_back(std::move(ring));
    }
    return rings;
}

// Missing ids are not rejected but measured from (-1, -1): one missing id is at least 2 from any
// cell, and two missing ids are 0 apart. Neither gives 1, so `AreElementsAdjacent` is false for
// them.
int Matrix::GetDistanceBetweenElements(int a, int b) const
{
    auto pa = GetElementPosition(a), pb = GetElementPosition(b);
    return std::abs(pa.first - pb.first) + std::abs(pa.second - pb.second);
}

bool Matrix::AreElementsAdjacent(int a, int b) const { return GetDistanceBetweenElements(a, b) == 1; }

int Matrix::GetQuadrant(int id) const
{
    auto [row, col] = GetElementPosition(id);
    if (row == -1 || col == -1) return -1;
    // Integer halves: with 5 rows the split is at 2, so rows 0 and 1 are top and rows 2 to 4 are
    // bottom.
    bool top = row < m_rows / 2, left = col < m_columns / 2;
    return top ? (left ? 0 : 1) : (left ? 2 : 3);
}

// Breadth-first walk that stops at the first border cell it takes from the queue. A valid start on
// the border is therefore true at once, whatever its neighbours are.
bool Matrix::IsElementConnectedToEdge(int id, const std::set<int>& validElements) const
{
    auto start = GetElementPosition(id);
    if (start.first < 0 || !validElements.contains(id)) return false;
    std::vector<bool> seen(m_data.size(), false);
    std::deque<Position> queue{start};
    seen[size_t(start.first) * size_t(m_columns) + size_t(start.second)] = true;
    while (!queue.empty()) {
        auto [row, col] = queue.front();
        queue.pop_front();
        if (row == 0 || col == 0 || row == m_rows - 1 || col == m_columns - 1) return true;
        for (auto [dr, dc] : {Position{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            int r = row + dr, c = col + dc;
            if (!Inside(r, c)) continue;
            size_t index = size_t(r) * size_t(m_columns) + size_t(c);
            if (seen[index] || !validElements.contains(m_data[index])) continue;
            // Marked when queued, not when taken out, so a cell reachable from two sides enters
            // the queue once.
            seen[index] = true;
            queue.push_back({r, c});
        }
    }
    return false;
}

// Peels one ring per pass and moves the four bounds inwards. A default 3 x 3 grid gives 0 1 2 5 8
// 7 6 3, then 4.
std::vector<std::vector<int>> Matrix::GetLayers() const
{
    std::vector<std::vector<int>> layers;
    int top = 0, left = 0, bottom = m_rows - 1, right = m_columns - 1;
    while (left <= right && top <= bottom) {
        std::vector<int> ring;
        for (int c = left; c <= right; ++c) ring.push_back((*this)(top, c));
        ++top;
        // After the top row is taken, a remaining single row has no bottom left; without this test
        // it would be added again.
        if (top <= bottom) {
            for (int r = top; r <= bottom; ++r) ring.push_back((*this)(r, right));
            for (int c = right - 1; c >= left; --c) ring.push_back((*this)(bottom, c));
            --bottom;
        }
        // With one column left, the right side has already covered it, so the left side is
        // skipped.
        if (right - 1 >= left) {
            for (int r = bottom; r >= top; --r) ring.push_back((*this)(r, left));
            ++left;
        }
        --right;
        layers.push_back(std::move(ring));
    }
    return layers;
}

std::vector<std::vector<int>> Matrix::GetMatrixLayers() const
{
    auto layers = GetLayers();
    for (auto& ring : layers) tess::Random::Main().Shuffle(ring);
    // Shuffling comes first, so corners and other border cells each keep a random order within
    // their group. A grid of a single ring stays fully shuffled, with no corners moved forward.
    if (layers.size() >= 2 && !layers.front().empty()) {
        std::vector<int> corners, others;
        for (int id : layers.front()) (IsCornerElement(id) ? corners : others).push_back(id);
        corners.insert(corners.end(), others.begin(), others.end());
        layers.front() = std::move(corners);
    }
    return layers;
}

// The block holds the source's values, not fresh numbering, so its ids still name pieces of the
// whole board. A size below 1 or a cell beyond the source throws.
Matrix MatrixHelper::GetSubMatrix(const Matrix& matrix, int rowStart, int colStart, int height, int width)
{
    Matrix block(height, width);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) block(r, c) = matrix(rowStart + r, colStart + c);
    return block;
}

std::optional<Matrix> MatrixHelper::GetSubMatrixByIndex(const Matrix& matrix, int index)
{
    struct Partition {
        int rows;
        std::vector<int> widths, heights;
    };
    static const std::array<Partition, 4> partitions{{
        {10, {5, 5}, {10, 10}},
        {12, {6, 6, 6, 6}, {6, 6, 6, 6}},
        {15, {7, 8, 7, 8}, {7, 7, 8, 8}},
        {20, {6, 7, 7, 6, 7, 7}, {10, 10, 10, 10, 10, 10}},
    }};
    auto it =
        std::find_if(partitions.begin(), partitions.end(), [&](const Partition& p) { return p.rows == matrix.Rows(); });
    if (it == partitions.end()) return std::nullopt;
    int blocks = static_cast<int>(it->widths.size());
    if (index < 0 || index >= blocks) Fail(kOutOfRange);
    int rowStart = 0, colStart = 0;
    if (it->rows == 10) {
        // Handled apart because the halving below would give one block per row and stack the two
        // blocks.
        colStart = index * 5;  // two blocks side by side
    } else {
        // The other partitions have two rows of blocks. On 15 rows, index 3 skips width 7 and
        // height 7, so it starts at (7, 7) and is 8 x 8; on 20 rows, index 4 starts at (10, 6).
        int perRow = blocks / 2;
        for (int i = 0; i < index % perRow; ++i) colStart += it->widths[size_t(i)];
        for (int i = 0; i < index / perRow; ++i) rowStart += it->heights[size_t(i)];
    }
    return GetSubMatrix(matrix, rowStart, colStart, it->heights[size_t(index)], it->widths[size_t(index)]);
}

int MatrixHelper::ShortestPathDistance(const Matrix& matrix, int a, int b, const std::vector<int>& validElements)
{
    auto start = matrix.GetElementPosition(a), goal = matrix.GetElementPosition(b);
    if (start.first < 0 || goal.first < 0) return -1;
    // Answers before the valid set is consulted, so an id is 0 from itself even when it is not in
    // `validElements`.
    if (start == goal) return 0;
    std::set<int> valid(validElements.begin(), validElements.end());
    int columns = matrix.Columns();
    // Holds the distance from the start and also marks visits: -1 means not reached yet.
    std::vector<int> steps(size_t(matrix.Rows()) * size_t(columns), -1);
    steps[size_t(start.first) * size_t(columns) + size_t(start.second)] = 0;
    std::deque<Matrix::Position> queue{start};
    while (!queue.empty()) {
        auto [row, col] = queue.front();
        queue.pop_front();
        int here = steps[size_t(row) * size_t(columns) + size_t(col)];
        for (auto [dr, dc] : {Matrix::Position{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            int r = row + dr, c = col + dc;
            if (r < 0 || r >= matrix.Rows() || c < 0 || c >= columns) continue;
            size_t index = size_t(r) * size_t(columns) + size_t(c);
            // The goal is tested like any other cell, so a goal outside `validElements` is never
            // reached and the result is -1.
            if (steps[index] >= 0 || !valid.contains(matrix(r, c))) continue;
            steps[index] = here + 1;
            // Breadth-first order reaches cells by rising distance, so the first arrival is
            // already the shortest and the search can stop.
            if (Matrix::Position{r, c} == goal) return here + 1;
            queue.push_back({r, c});
        }
    }
    return -1;
}
