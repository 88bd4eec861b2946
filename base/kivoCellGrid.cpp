// kivoCellGrid: cells as chains of links in one list, so that filing an item
// costs no allocation of its own and items may be filed while searches run.
#include "base/kivoCellGrid.h"

#include <cassert>
#include <cmath>

kivoCellGrid::kivoCellGrid()
    : columnCount(1), rowCount(1), originX(0), originY(0), scaleX(0), scaleY(0), heads(1), links(16), wide(-1)
{
    heads.append(-1);
}

void kivoCellGrid::reset(double minX, double minY, double maxX, double maxY, int cellCount)
{
    assert(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY));
    cellCount = cellCount < 1 ? 1 : (cellCount > (1 << 22) ? 1 << 22 : cellCount);
    double width = maxX - minX, height = maxY - minY;
    // square cells: columns / rows as width / height, columns * rows near cellCount
    double columnsWanted = 1;
    if (width > 0 && height > 0)
        columnsWanted = std::sqrt(cellCount * (width / height));
    else if (width > 0)
        columnsWanted = cellCount;
    columnCount = columnsWanted < 1 ? 1 : (columnsWanted > cellCount ? cellCount : static_cast<int>(columnsWanted));
    rowCount = height > 0 ? cellCount / columnCount : 1;
    rowCount = rowCount < 1 ? 1 : rowCount;
    originX = minX;
    originY = minY;
    scaleX = width > 0 && std::isfinite(columnCount / width) ? columnCount / width : 0;
    scaleY = height > 0 && std::isfinite(rowCount / height) ? rowCount / height : 0;
    heads.clear();
    heads.reserve(columnCount * rowCount);
    for (int i = 0; i < columnCount * rowCount; ++i)
        heads.append(-1);
    links.clear();
    wide = -1;
}

int kivoCellGrid::column(double x) const
{
    double c = (x - originX) * scaleX;
    // not-a-number and the far outside fall into the border cells too
    return c >= 1 ? (c < columnCount ? static_cast<int>(c) : columnCount - 1) : 0;
}

int kivoCellGrid::row(double y) const
{
    double r = (y - originY) * scaleY;
    return r >= 1 ? (r < rowCount ? static_cast<int>(r) : rowCount - 1) : 0;
}

long long kivoCellGrid::add(int item, double x0, double y0, double x1, double y1)
{
    int c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
    long long cells = static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1);
    if (cells > WIDE_CELLS) {
        links.append(Link{item, wide});
        wide = links.count() - 1;
        return 1;
    }
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            int& head = heads[r * columnCount + c];
            links.append(Link{item, head});
            head = links.count() - 1;
        }
    }
    return cells;
}
