// kivoCellGrid: a uniform grid of cells over a plane box, each cell holding
// the items whose boxes overlap it, so that a search near a point looks at
// the items near it instead of all of them. Items that would cover many
// cells are kept apart and offered to every search. The triangulator finds
// hole bridges with it, the hatch region the loops around a loop.
#ifndef KIVO_CELL_GRID_H
#define KIVO_CELL_GRID_H

#include "base/kivoList.h"

class kivoCellGrid {
public:
    kivoCellGrid();
    kivoCellGrid(const kivoCellGrid&) = delete;
    kivoCellGrid& operator=(const kivoCellGrid&) = delete;

    // Forgets every item and covers the box from (minX, minY) to (maxX,
    // maxY) with about cellCount cells (1 to 2^22), as near square as the
    // box allows. The bounds must be finite; points outside the box count in
    // its border cells.
    void reset(double minX, double minY, double maxX, double maxY, int cellCount);

    // Files item under every cell that its box (x0 <= x1, y0 <= y1)
    // overlaps, or, when that is more than WIDE_CELLS cells, in the list
    // every search sees. Returns the cells it was filed under (1 for the
    // list), the work it took.
    long long add(int item, double x0, double y0, double x1, double y1);
    static const int WIDE_CELLS = 16;

    // The cell of a point, clamped to the grid.
    int column(double x) const;
    int row(double y) const;
    int columns() const { return columnCount; }
    int rows() const { return rowCount; }

    // The items of a cell, and of the wide list, as a chain: first gives
    // its first link (-1: none), next the following one, item its item.
    // An item may be met in several cells.
    int first(int column, int row) const { return heads[row * columnCount + column]; }
    int firstWide() const { return wide; }
    int next(int link) const { return links[link].next; }
    int item(int link) const { return links[link].item; }

private:
    struct Link {
        int item;
        int next;
    };
    int columnCount, rowCount;
    double originX, originY; // the box's low corner
    double scaleX, scaleY;   // cells per unit along x and y
    kivoList<int> heads;     // per cell, row by row: its first link, or -1
    kivoList<Link> links;    // every filing, chained from heads and wide
    int wide;                // the first link of the wide items, or -1
};

#endif
