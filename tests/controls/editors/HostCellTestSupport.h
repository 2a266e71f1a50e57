// A host (a grid, say) painting an editor's cells without the editor: the value's view info
// calculated within a cell's bounds and painted on a white surface, and a cell moved by its host.
#pragma once

#include "controls/core/cxGraphics.h"
#include "controls/edit/cxEdit_Properties.h"
#include "controls/edit/cxEdit_ViewInfo.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace hostcelltest {

// Adjusts the view data before it calculates (focus, the host's content options).
using ViewDataSetUp = std::function<void(cx::TcxCustomEditViewData&)>;

inline std::unique_ptr<cx::TcxCustomEditViewInfo> CalculateCell(cx::TcxCustomEditProperties& properties,
                                                                 cx::TcxCustomEditStyle& style,
                                                                 const platform::Variant& value,
                                                                 const platform::TRect& bounds,
                                                                 const ViewDataSetUp& setUp = {})
{
    std::unique_ptr<cx::TcxCustomEditViewInfo> info(
        static_cast<cx::TcxCustomEditViewInfo*>(properties.ClassType()->ViewInfoClass()->Create().release()));
    QImage surface(bounds.Right + 1, bounds.Bottom + 1, QImage::Format_RGB32);
    platform::TCanvas canvas(&surface);
    cx::TcxCanvas cx(&canvas);
    const std::unique_ptr<cx::TcxCustomEditViewData> viewData = properties.CreateViewData(&style, true);
    if (setUp) setUp(*viewData);
    viewData->PrepareViewInfoValue(value, *info);
    viewData->Calculate(cx, bounds, {-1, -1}, 0, 0, *info, false);
    return info;
}

inline QImage PaintCell(cx::TcxCustomEditViewInfo& info, int width, int height)
{
    QImage surface(width, height, QImage::Format_RGB32);
    surface.fill(Qt::white);
    platform::TCanvas canvas(&surface);
    cx::TcxCanvas cx(&canvas);
    info.PaintTo(cx);
    return surface;
}

// A cell calculated within `bounds` and moved by its host by (dx, dy) paints exactly as the cell
// calculated in its new place: nothing it shows stays behind.
inline void ExpectAMovedCellPaintsAsOneCalculatedThere(cx::TcxCustomEditProperties& properties,
                                                       cx::TcxCustomEditStyle& style, const platform::Variant& value,
                                                       const platform::TRect& bounds, int dx, int dy,
                                                       const ViewDataSetUp& setUp = {})
{
    std::unique_ptr<cx::TcxCustomEditViewInfo> moved = CalculateCell(properties, style, value, bounds, setUp);
    moved->MoveBy(dx, dy);
    const std::unique_ptr<cx::TcxCustomEditViewInfo> there =
        CalculateCell(properties, style, value, platform::OffsetRect(bounds, dx, dy), setUp);
    const int width = bounds.Right + dx + 1, height = bounds.Bottom + dy + 1;
    EXPECT_EQ(PaintCell(*moved, width, height), PaintCell(*there, width, height));
}

// An editor keeps a copy of its cell's view info to repaint, after the next calculation, only what
// changed since: the cell compared with its own copy shows nothing changed and invalidates nothing.
inline void ExpectACopyOfTheCellShowsNoChange(cx::TcxCustomEditProperties& properties, cx::TcxCustomEditStyle& style,
                                              const platform::Variant& value, const platform::TRect& bounds,
                                              const ViewDataSetUp& setUp = {})
{
    const std::unique_ptr<cx::TcxCustomEditViewInfo> cell = CalculateCell(properties, style, value, bounds, setUp);
    std::unique_ptr<cx::TcxCustomEditViewInfo> copy(
        static_cast<cx::TcxCustomEditViewInfo*>(properties.ClassType()->ViewInfoClass()->Create().release()));
    copy->CopyFrom(*cell);
    platform::TCustomControl host(nullptr);
    host.SetBounds(0, 0, bounds.Right + 1, bounds.Bottom + 1);
    host.Update();
    EXPECT_FALSE(cell->RepaintChangesInRect(&host, cell->ClientRect, copy.get()));
    EXPECT_TRUE(host.InvalidRegion().isEmpty());
}

}  // namespace hostcelltest
