// The grid of piece ids of a board. Built with rows x columns cells, cell (row, column) holds
// row x columns + column, so on an N x N board the id of a piece names its place. The board's
// edge animation and the hint search ask it for edges, rings, neighbours, quadrants and paths;
// `MatrixHelper` cuts the larger boards into blocks.
//
// Positions are (row, column) pairs, rows from the top and columns from the left, both from 0.
// Lists hold ids (cell values), not positions, and leave out cells outside the grid. An id that
// no cell holds has the position (-1, -1).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Matrix {
public:
    using Position = std::pair<int, int>;  // (row, column)
    static constexpr Position kNowhere{-1, -1};

    // Cell (r, c) holds r x columns + c. Rows or columns below 1 are an Error(Argument).
    Matrix(int rows, int columns);
    // Every cell holds `defaultValue`.
    Matrix(int rows, int columns, int defaultValue);
    // A copy of a rectangular array; an empty or ragged one is an Error(Argument).
    explicit Matrix(const std::vector<std::vector<int>>& array);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }

    // A position outside the grid is an Error(Argument) "索引超出范围".
    int& operator()(int row, int col);
    int operator()(int row, int col) const;

    // Cell-wise sum; different sizes are an Error(Argument).
    friend Matrix operator+(const Matrix& a, const Matrix& b);
    // The matrix product; a.Columns() != b.Rows() is an Error(Argument).
    friend Matrix operator*(const Matrix& a, const Matrix& b);
    Matrix Transpose() const;
    // Every value, row by row.
    std::vector<int> ToList() const;
    // One line a row: "[ ", each value left-aligned in a field one wider than its column's
    // longest value, "]".
    std::string ToString() const;

    // -- cells --
    // The first cell holding `id`, scanning row by row; `kNowhere` when none does.
    Position GetElementPosition(int id) const;
    // On the border. A position outside the grid is an Error(Argument).
    bool IsEdgeElement(int row, int col) const;
    // The same for the cell holding `id`; an id no cell holds is an Error(Argument).
    bool IsEdgeElement(int id) const;
    // The border clockwise from the top-left corner, each cell once.
    std::vector<int> GetEdgeElements() const;
    // Top-left, top-right, bottom-left, bottom-right (fewer for a grid of one row or column).
    std::vector<int> GetCornerElements() const;
    bool IsCornerElement(int id) const;
    // Up, left, right, down.
    std::vector<int> GetNeighborElements(int id) const;
    // The eight around, row by row.
    std::vector<int> GetNinePalaceNeighborElements(int id) const;
    // The twelve within grid distance 2: (-2,0), (0,-2), (2,0), (0,2), then the eight around.
    std::vector<int> GetRhombusNeighbors(int id) const;
    // [the four at distance 2 in a line, the four diagonals, the four neighbours].
    std::vector<std::vector<int>> GetRhombusNeighborsGroup(int id) const;
    // The diamond rings at distances 1, 2 and 3; the grid is taken as square with side `Rows()`.
    std::vector<std::vector<int>> GetSurroundingNeighborsGroup(int id) const;
    int GetDistanceBetweenElements(int a, int b) const;
    bool AreElementsAdjacent(int a, int b) const;
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, split at Rows() / 2 and
    // Columns() / 2 (the middle line belongs to the lower and right halves); -1 for an id no cell
    // holds.
    int GetQuadrant(int id) const;
    // Whether a walk through 4-neighbours inside `validElements` reaches the border from `id`
    // (which must itself be in the set).
    bool IsElementConnectedToEdge(int id, const std::set<int>& validElements) const;
    // The concentric rings from the outside in.
    std::vector<std::vector<int>> GetLayers() const;
    // The same rings, each shuffled with the shared random source; the outer ring's corners first.
    std::vector<std::vector<int>> GetMatrixLayers() const;

    bool operator==(const Matrix&) const = default;

private:
    bool Inside(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_columns; }
    void CheckInside(int row, int col) const;
    // The ids at `offsets` from the cell of `id`, in that order, inside the grid.
    std::vector<int> At(int id, std::initializer_list<Position> offsets) const;

    int m_rows = 1;
    int m_columns = 1;
    std::vector<int> m_data;  // row by row
};

class MatrixHelper {
public:
    // The block of `height` x `width` cells whose top-left is (rowStart, colStart).
    static Matrix GetSubMatrix(const Matrix& matrix, int rowStart, int colStart, int height, int width);
    // One block of the fixed partition of boards of 10, 12, 15 and 20 rows, numbered row by row;
    // none for other boards. An index beyond the partition is an Error(Argument).
    static std::optional<Matrix> GetSubMatrixByIndex(const Matrix& matrix, int index);
    // The fewest 4-neighbour steps from the cell of `a` to the cell of `b` entering only cells in
    // `validElements` (the start need not be in it); 0 for the same cell, -1 when there is no walk.
    static int ShortestPathDistance(const Matrix& matrix, int a, int b, const std::vector<int>& validElements);
};
