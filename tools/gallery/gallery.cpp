// Writes PNG sheets into the folder given on the command line, each once per painter: every element
// in its states, labelled, magnified so that single pixels can be judged. This file holds the
// painters' own elements and the base controls; each family of editors has a file of its own.
//   gallery <folder> [--scale n]
#include "controls/core/cxContainer.h"
#include "controls/core/cxGraphics.h"
#include "controls/core/cxLookAndFeelPainters.h"
#include "controls/core/cxLookAndFeels.h"
#include "controls/core/cxPC.h"
#include "controls/core/cxPCPaintersFactory.h"
#include "controls/core/cxPCPainters.h"
#include "controls/core/cxScrollBar.h"
#include "controls/core/dxOffice11.h"
#include "controls/core/dxThemeManager.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEdit.h"
#include "platform/Application.h"
#include "platform/StdCtrls.h"
#include "platform/UnitInit.h"

#include "Gallery.h"
#include "SampleListControl.h"
#include "SamplePageControl.h"
#include "SampleTextEdit.h"
#include "controls/edit/cxButtonEdit.h"

#include <QLineEdit>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace cx;
using namespace platform;
using namespace gallery;

namespace {

// Entries are indexed directly by TcxButtonState values in the loops below, so entry i must name
// the state whose value is i. The check-box, radio and scroll-bar loops start at cxbsNormal and
// never use entry 0.
constexpr const char* kStateNames[5] = {"default", "normal", "hot", "pressed", "disabled"};

// The painters' own elements.
void DrawPainterElements(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    TFont font;
    font.SetName("DejaVu Sans");
    font.SetHeight(-11);
    // These view parameters, with window colours and the font above, are shared by the navigation
    // header, the bordered splitter and the progress bar further down.
    const TcxViewParams view{nullptr, clWindow, &font, clWindowText};

    s.Row("Buttons");
    for (int st = cxbsDefault; st <= cxbsDisabled; ++st)
        s.Item(kStateNames[st], 64, 23, [&](TcxCanvas& c, const TRect& r) {
            p->PaintButton(c, r, "&Pump", TcxButtonState(st));
        });
    s.Item("tool hot", 23, 22, [&](TcxCanvas& c, const TRect& r) { p->PaintToolBarButton(c, r, cxbsHot); });
    // Draws three buttons of one group of three, passing i as the position in the group; only the
    // middle one is hot.
    for (int i = 0; i < 3; ++i)
        s.Item(i == 1 ? "grouped hot" : "grouped", 30, 22, [&](TcxCanvas& c, const TRect& r) {
            p->PaintGroupedButton(c, r, i == 1 ? cxbsHot : cxbsNormal, 3, i, p->FrameLineColor());
        });

    // Each button state gets a triple of items.
    s.Row("Check boxes: unchecked, checked, grayed");
    // The item size comes from the painter, so each sheet shows the check box at that painter's
    // own dimensions.
    const TSize check = p->CheckBoxDimensions();
    for (int st = cxbsNormal; st <= cxbsDisabled; ++st)
        for (int cs = cbsUnchecked; cs <= cbsGrayed; ++cs)
            s.Item(cs == cbsUnchecked ? kStateNames[st] : "", check.cx, check.cy, [&](TcxCanvas& c, const TRect& r) {
                p->PaintCheckBox(c, r, TcxButtonState(st), TcxCheckBoxState(cs));
            });

    s.Row("Radio buttons: unchecked, checked");
    const TSize radio = p->RadioButtonDimensions();
    for (int st = cxbsNormal; st <= cxbsDisabled; ++st)
        for (int checked = 0; checked <= 1; ++checked)
            s.Item(checked ? "" : kStateNames[st], radio.cx, radio.cy, [&](TcxCanvas& c, const TRect& r) {
                // PaintRadioButton takes only a corner; the item was sized from
                // RadioButtonDimensions, so the glyph fills it.
                p->PaintRadioButton(c, r.Left, r.Top, TcxButtonState(st), checked);
            });

    s.Row("Arrows");
    // The order must match TcxArrowDirection, because d is cast to it directly.
    constexpr const char* kDirections[4] = {"up", "down", "left", "right"};
    for (int d = 0; d < 4; ++d)
        s.Item(kDirections[d], 17, 17, [&](TcxCanvas& c, const TRect& r) {
            p->PaintArrowButton(c, r, cxbsNormal, TcxArrowDirection(d));
        });
    for (int st = cxbsNormal; st <= cxbsDisabled; ++st)
        s.Item(QString("state %1").arg(kStateNames[st]), 17, 17, [&](TcxCanvas& c, const TRect& r) {
            // The face is filled with the state's button colour first, so the arrow appears on the
            // background a button in that state would give it.
            c.FillRectangleWithColor(r, p->ButtonFaceColor(TcxButtonState(st)));
            p->PaintStateArrow(c, r, TcxButtonState(st), adDown);
        });
    s.Item("drop-down mark", 15, 17, [&](TcxCanvas& c, const TRect& r) { p->PaintDownArrowMark(c, r, clBtnText); });

    s.Row("Headers");
    for (int st = cxbsNormal; st <= cxbsPressed; ++st)
        s.Item(kStateNames[st], 90, 20, [&](TcxCanvas& c, const TRect& r) {
            // The normal header is drawn with no neighbour flags, and the other states with nLeft.
            // The text rect is inset 3 px sideways and 2 px vertically.
            p->PaintHeader(c, r, InflateRect(r, -3, -2), st == cxbsNormal ? 0u : unsigned(nLeft), cxBordersAllSides,
                           TcxButtonState(st), taLeftJustify, vaCenter, false, true, "Volume", &font,
                           p->HeaderTextColor(), p->HeaderColor());
            const TSize mark = p->SortMarkAreaDimensions();
            // The sort mark sits 2 px from the right edge at the painter's mark width, and is
            // drawn ascending for every state but hot.
            p->PaintSortMark(c, {r.Right - mark.cx - 2, r.Top, r.Right - 2, r.Bottom}, st != cxbsHot);
        });
    s.Item("control section", 90, 20, [&](TcxCanvas& c, const TRect& r) {
        p->PaintHeaderControlSection(c, r, InflateRect(r, -3, -2), 0, cxBordersAllSides, cxbsNormal, taCenter,
                                     vaCenter, false, false, "Price", &font, clBtnText, clBtnFace);
    });
    s.Item("navigation header", 120, 20, [&](TcxCanvas& c, const TRect& r) {
        p->PaintNavigationHeader(c, r, "December", 0, view, 3, 8);
    });

    s.Row("Scroll bars: normal, hot, pressed, disabled");
    for (int st = cxbsNormal; st <= cxbsDisabled; ++st)
        s.Item(kStateNames[st], 17, 72, [&](TcxCanvas& c, const TRect& r) {
            // The five parts stack down a 72-px column: a 17-px arrow, 9-px page, 20-px thumb and
            // 9-px page, then the last 72 - 55 = 17 px for the lower arrow. All five parts share
            // the item's state.
            const auto state = TcxButtonState(st);
            p->PaintScrollBarPart(c, false, {r.Left, r.Top, r.Right, r.Top + 17}, sbpLineUp, state);
            p->PaintScrollBarPart(c, false, {r.Left, r.Top + 17, r.Right, r.Top + 26}, sbpPageUp, state);
            p->PaintScrollBarPart(c, false, {r.Left, r.Top + 26, r.Right, r.Top + 46}, sbpThumbnail, state);
            p->PaintScrollBarPart(c, false, {r.Left, r.Top + 46, r.Right, r.Top + 55}, sbpPageDown, state);
            p->PaintScrollBarPart(c, false, {r.Left, r.Top + 55, r.Right, r.Bottom}, sbpLineDown, state);
        });
    s.Item("horizontal", 90, 17, [&](TcxCanvas& c, const TRect& r) {
        p->PaintScrollBarPart(c, true, {r.Left, r.Top, r.Left + 17, r.Bottom}, sbpLineUp, cxbsNormal);
        p->PaintScrollBarPart(c, true, {r.Left + 17, r.Top, r.Left + 30, r.Bottom}, sbpPageUp, cxbsNormal);
        p->PaintScrollBarPart(c, true, {r.Left + 30, r.Top, r.Left + 55, r.Bottom}, sbpThumbnail, cxbsNormal);
        // In the 90-px bar the page-down area runs from 55 to 73 and is the only pressed part, so
        // pressed and normal parts show side by side.
        p->PaintScrollBarPart(c, true, {r.Left + 55, r.Top, r.Right - 17, r.Bottom}, sbpPageDown, cxbsPressed);
        p->PaintScrollBarPart(c, true, {r.Right - 17, r.Top, r.Right, r.Bottom}, sbpLineDown, cxbsNormal);
    });
    s.Item("size grip", 17, 17, [&](TcxCanvas& c, const TRect& r) {
        // The grip is drawn over the painter's own grip-area colour, as it would be in the corner
        // between two bars.
        c.FillRectangleWithColor(r, p->SizeGripAreaColor());
        p->PaintSizeGrip(c, r);
    });
    s.Item("top-left grip", 17, 17, [&](TcxCanvas& c, const TRect& r) { p->PaintCornerSizeGrip(c, r, clBtnFace, 0); });

    s.Row("Indicators, expand buttons, filter buttons");
    // The table is indexed by TcxIndicatorKind. The loop starts at ikArrow, so "none" is never
    // drawn.
    constexpr const char* kIndicators[7] = {"none", "arrow", "edit", "insert", "multi-dot", "multi-arrow", "filter"};
    for (int k = ikArrow; k <= ikFilter; ++k)
        s.Item(kIndicators[k], 14, 18, [&](TcxCanvas& c, const TRect& r) {
            p->PaintIndicatorCell(c, r, TcxIndicatorKind(k), p->HeaderColor());
        });
    // The expand-button item is never smaller than 9 px, even if the painter reports a smaller
    // extent.
    const int extent = std::max(p->ExpandButtonExtent(), 9);
    for (int expanded = 0; expanded <= 1; ++expanded)
        s.Item(expanded ? "expanded" : "collapsed", extent, extent, [&](TcxCanvas& c, const TRect& r) {
            // Wrapping the expand button in Push and Pop drops any clip the painter leaves, before
            // the next item is drawn.
            c.PushClipRegion();
            p->PaintExpandButton(c, r, expanded);
            c.PopClipRegion();
        });
    for (int expanded = 0; expanded <= 1; ++expanded)
        s.Item(expanded ? "group expanded" : "group collapsed", 15, 15, [&](TcxCanvas& c, const TRect& r) {
            p->PaintGroupExpandButton(c, r, expanded, cxbsNormal);
        });
    const int small = p->SmallExpandButtonExtent();
    s.Item("small", small, small, [&](TcxCanvas& c, const TRect& r) {
        p->PaintSmallExpandButton(c, r, false, clBtnShadow, clWindow);
    });
    s.Item("filter close", 16, 14, [&](TcxCanvas& c, const TRect& r) { p->PaintFilterCloseButton(c, r, cxbsNormal); });
    s.Item("filter drop-down", 15, 17, [&](TcxCanvas& c, const TRect& r) {
        p->PaintFilterDropDownButton(c, r, cxbsNormal, true);
    });
    s.Item("small close", 14, 14, [&](TcxCanvas& c, const TRect& r) {
        p->PaintSmallCloseButton(c, r, true, false, false, clBtnShadow);
    });

    s.Row("Borders, footers, group boxes, tabs");
    s.Item("border", 40, 24, [&](TcxCanvas& c, const TRect& r) {
        c.FillRectangleWithColor(r, clWindow);
        p->PaintBorder(c, r);
    });
    s.Item("separator", 24, 24, [&](TcxCanvas& c, const TRect& r) { p->PaintSeparator(c, r, true); });
    s.Item("footer cell", 70, 20, [&](TcxCanvas& c, const TRect& r) {
        p->PaintFooterCell(c, r, taRightJustify, vaCenter, false, "1,234.50", &font, clWindowText, clWindow);
    });
    s.Item("group box", 90, 40, [&](TcxCanvas& c, const TRect& r) {
        c.PushClipRegion();
        // The frame starts 6 px down so that the caption, written afterwards at the top, lies over
        // the frame's top line. The caption uses the face-coloured brush and spaces on both sides
        // of the word.
        p->PaintGroupBoxFrame(c, {r.Left, r.Top + 6, r.Right, r.Bottom}, false, false, cxBordersAllSides);
        c.PopClipRegion();
        c.Font().SetColor(p->GroupBoxCaptionTextColor(true, 0));
        c.Brush().SetColor(clBtnFace);
        c.Canvas()->TextOut(r.Left + 6, r.Top, " Nozzle ");
    });
    s.Item("tab pane", 80, 30, [&](TcxCanvas& c, const TRect& r) {
        // The pane starts below a 12-px tab strip. The three tab borders outline one 40-px tab:
        // its left side, its top and its right side at x 39.
        p->PaintTabPane(c, {r.Left, r.Top + 12, r.Right, r.Bottom}, bLeft | bRight | bBottom, false);
        p->PaintTabBorder(c, {r.Left, r.Top, r.Left + 1, r.Top + 12}, bLeft, bTop, false);
        p->PaintTabBorder(c, {r.Left, r.Top, r.Left + 40, r.Top + 1}, bTop, bTop, false);
        p->PaintTabBorder(c, {r.Left + 39, r.Top, r.Left + 40, r.Top + 12}, bRight, bTop, false);
    });

    s.Row("Track bars, splitters, progress, navigation, clock, page");
    s.Item("track and thumbs", 110, 24, [&](TcxCanvas& c, const TRect& r) {
        p->PaintTrackBarTrack(c, {r.Left, r.Top + 10, r.Right, r.Top + 14}, true, clWindow);
        for (int shape = 0; shape < 3; ++shape) {
            TRect thumb = Bounds(r.Left + 10 + 35 * shape, r.Top + 2, 11, 20);
            // The thumb rect is handed to TrackBarThumbPaintBounds before painting, so each of the
            // three shapes, 35 px apart, is painted in the bounds the painter sets.
            p->TrackBarThumbPaintBounds(c, thumb, true, shape);
            p->PaintTrackBarThumb(c, thumb, cxbsNormal, true, shape, clBtnFace);
        }
    });
    s.Item("splitter", 40, 8, [&](TcxCanvas& c, const TRect& r) { p->PaintSplitter(c, r, false, false, true); });
    s.Item("splitter borders", 40, 8, [&](TcxCanvas& c, const TRect& r) {
        p->PaintSplitterWithBorders(c, r, view, true);
    });
    s.Item("progress", 90, 16, [&](TcxCanvas& c, const TRect& r) {
        // The bar is filled from x 1 to 50 of a 90-px item. The text rect starts at x 33, so "55%"
        // straddles the filled and empty parts.
        p->PaintProgressBar(c, r, {r.Left + 1, r.Top + 1, r.Left + 50, r.Bottom - 1}, view, false);
        p->PaintProgressText(c, false, false, "55%", {r.Left + 33, r.Top + 1, r.Right, r.Bottom}, false,
                             {r.Left + 1, r.Top + 1, r.Left + 50, r.Bottom - 1}, clDefault);
    });
    s.Item("navigation", 40, 60, [&](TcxCanvas& c, const TRect& r) {
        for (int next = 0; next <= 1; ++next) {
            // The 40-px item is split into two 20-px buttons. NavigationButtonLayout fills text
            // and arrow for each, and only the arrow rect is used to paint.
            TRect button = next ? TRect{r.Left + 20, r.Top, r.Right, r.Bottom} : TRect{r.Left, r.Top, r.Left + 20, r.Bottom};
            TRect text, arrow;
            p->NavigationButtonLayout(next, true, 0, 0, button, text, arrow);
            p->PaintNavigationButton(c, button, arrow, next, next ? cxbsHot : cxbsNormal);
        }
    });
    s.Item("clock", 64, 64, [&](TcxCanvas& c, const TRect& r) { p->PaintClockFace(c, r, 0.4, clWindow); });
    s.Item("page", 40, 50, [&](TcxCanvas& c, const TRect& r) {
        p->PaintPageWorkspace(c, r);
        // The page is inset 4 px into the workspace, and its inner rect is inset 8 px.
        p->PaintPage(c, InflateRect(r, -4, -4), InflateRect(r, -8, -8), true, true);
    });
    s.Item("grip lines", 30, 14, [&](TcxCanvas& c, const TRect& r) { p->PaintGripLines(c, r, clBtnShadow); });
    s.Item("gradient", 40, 20, [&](TcxCanvas& c, const TRect& r) { p->PaintGradientArea(c, r); });
}

// The scroll-bar control in the look-and-feel that brings this painter, driven by mouse events.
void DrawScrollBarControl(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // makeBar returns nullptr when ChooseLookAndFeel cannot give the bar this painter. The lambda
    // passed to it reports the painter the bar ends up with.
    auto makeBar = [p](TScrollBarKind kind) -> std::unique_ptr<TcxScrollBar> {
        auto bar = Create<TcxScrollBar>();
        if (!ChooseLookAndFeel(bar->LookAndFeel(), p, [&bar] { return bar->Painter(); })) return nullptr;
        bar->SetKind(kind);
        return bar;
    };
    auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // Only presses and releases name LeftButton as the button that changed; moves name none,
        // and the caller supplies which buttons are held.
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    auto show = [&s](const QString& label, TcxScrollBar& bar) {
        // Repaint comes first so that Surface holds the bar's current state, not the previous
        // snapshot.
        bar.Repaint();
        const QImage image = bar.Surface();
        s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
    };
    s.Row("Scroll-bar control: normal, hot arrow, pressed page, dragged thumb, disabled");
    auto bar = makeBar(sbHorizontal);
    if (!bar) return;
    bar->SetBounds(0, 0, 160, 17);
    bar->SetScrollParams(0, 99, 20, 25);
    show("normal", *bar);
    // A move to x 5 with no button held is meant to make the left arrow hot.
    send(bar.get(), QEvent::MouseMove, {5, 8}, Qt::NoButton);
    show("hot", *bar);
    // The press at x 130 is held while the image is taken, then released. The release makes the
    // thumb drag that follows a fresh press.
    send(bar.get(), QEvent::MouseButtonPress, {130, 8}, Qt::LeftButton);
    show("pressed", *bar);
    send(bar.get(), QEvent::MouseButtonRelease, {130, 8}, Qt::NoButton);
    // The thumb rect is read after the page press, so the drag starts 4 px inside wherever the
    // thumb now is.
    const TRect thumb = bar->ViewInfo().ThumbRect();
    send(bar.get(), QEvent::MouseButtonPress, {thumb.Left + 4, 8}, Qt::LeftButton);
    // Moving 26 px with the left button held drags the thumb. The release comes only after the
    // image, so the sheet shows the drag in progress.
    send(bar.get(), QEvent::MouseMove, {thumb.Left + 30, 8}, Qt::LeftButton);
    show("thumb", *bar);
    send(bar.get(), QEvent::MouseButtonRelease, {thumb.Left + 30, 8}, Qt::NoButton);
    // The same bar, now disabled, ends the horizontal row.
    bar->SetEnabled(false);
    show("disabled", *bar);
    auto vertical = makeBar(sbVertical);
    // The vertical bar gets its own scroll parameters on a 17 by 90 rect.
    vertical->SetBounds(0, 0, 17, 90);
    vertical->SetScrollParams(0, 9, 3, 4);
    show("vertical", *vertical);
}

// A list on the library's control base with its border, its two bars and the grip between them,
// scrolled by the wheel.
void DrawScrollingControl(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto list = Create<samplelist::SampleListControl>(1000);
    // If the list cannot take this painter, the whole section is left out of the sheet.
    if (!ChooseLookAndFeel(list->LookAndFeel(), p, [&list] { return list->LookAndFeel().Painter(); })) return;
    list->SetBorderStyle(TcxControlBorderStyle::Single);
    list->SetBounds(0, 0, 160, 120);
    // A line width of 300 on a 160-px control brings up the horizontal bar next to the vertical
    // one. Setting it to 0 later leaves only the vertical bar.
    list->SetLineWidth(300);
    auto show = [&s, &list](const QString& label) {
        list->Repaint();
        // The two bars and the grip are separate child controls, so each visible one is repainted
        // before grab reads the pixels.
        for (TControl* c : std::initializer_list<TControl*>{list->HScrollBar(), list->VScrollBar(), list->SizeGrip()})
            if (c->Visible()) c->Repaint();
        const QImage image = list->grab().toImage();
        s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
    };
    s.Row("Control base: border, both scroll bars and the size grip; scrolled by the wheel; one bar");
    show("both bars");
    for (int notch = 0; notch < 4; ++notch) {
        // Each event carries an angle delta of -120, one standard wheel notch, downward. Four are
        // sent before the "scrolled" image.
        QWheelEvent wheel(QPointF(20, 20), list->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.get(), &wheel);
    }
    show("scrolled");
    list->SetLineWidth(0);
    show("vertical only");
}

// A container with an inner edit in the look-and-feel kind of this painter: normal, hot under the
// mouse, with a shadow, with a 3-D border and disabled.
void DrawContainers(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    s.Row("Container with an inner edit: normal, hot, shadow, 3-D border, disabled");
    // Each state pairs a label with a setup run on a freshly built container, so no state carries
    // over into the next.
    const std::pair<const char*, std::function<void(TcxContainer&)>> states[] = {
        {"normal", [](TcxContainer&) {}},
        {"hot",
         [](TcxContainer& c) {
             // The point (3, 3) lies inside the container, which the host places at (4, 4) in its
             // own coordinates.
             QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), c.mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
             QApplication::sendEvent(&c, &e);
         }},
        {"shadow", [](TcxContainer& c) { c.Style().SetShadow(true); }},
        {"3-D", [](TcxContainer& c) { c.Style().SetBorderStyle(cbs3D); }},
        {"disabled", [](TcxContainer& c) { c.SetEnabled(false); }},
    };
    for (const auto& [label, setup] : states) {
        TCustomControl host;
        host.SetColor(clBtnFace);
        host.SetBounds(0, 0, 110, 30);
        // The container is created on a 110 by 30 host filled with the button face, so the 4-px
        // margin around it shows that background.
        auto container = Create<TcxContainer>(&host);
        if (!ChooseLookAndFeel(container->Style().LookAndFeel(), p, [&container] { return container->LookAndFeelPainter(); }))
            return;
        container->SetBounds(4, 4, 100, 24);
        // The edit is created with the container as its owner and then attached as the inner
        // control, before the state's setup runs.
        auto* edit = new TEdit(container.get());
        edit->SetText(QStringLiteral("12.345"));
        container->AttachInnerControl(edit);
        setup(*container);
        host.Repaint();
        container->Repaint();
        // The host is grabbed rather than the container, so the shadow and border that reach past
        // the container's edge are included.
        const QImage image = host.grab().toImage();
        s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
    }
}

// An open popup below its owner edit, holding an inner list box with a selected item and the
// library scroll bar laid over the list's own.
void DrawPopup(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    TForm form;
    form.SetBounds(0, 0, 180, 40);
    auto* owner = new TEdit(&form);
    owner->SetBounds(8, 8, 150, 22);
    owner->SetText(QStringLiteral("Diesel"));
    // The popup is built on the owner edit, and the inner list box is created with the popup as
    // its owner.
    TcxCustomPopupWindow popup(owner);
    auto* list = new TcxCustomInnerListBox(&popup);
    if (!ChooseLookAndFeel(list->LookAndFeel(), p, [list] { return list->LookAndFeel().Painter(); })) return;
    // Eight rows for eleven grades, so the list needs its vertical scroll bar.
    list->SetBounds(0, 0, 150, 8 * list->ItemHeight());
    for (const char* grade : {"Unleaded 95", "Unleaded 98", "Diesel", "Premium diesel", "LPG", "AdBlue",
                              "Kerosene", "Red diesel", "E85", "Two-stroke mix", "Heating oil"})
        list->Items().Add(grade);
    // The border style follows the painter: 3-D for standard, flat for flat, and ultra-flat for
    // any other style.
    popup.SetBorderStyle(p->PainterStyle() == lfsStandard ? pbs3D : p->PainterStyle() == lfsFlat ? pbsFlat : pbsUltraFlat);
    // The form is shown before the popup opens, so the owner has a place on screen for the popup
    // to open below.
    form.Show();
    popup.OpenPopupWithFocus(list);
    // Item 2, "Diesel", matches the owner's text.
    list->SetItemIndex(2);
    list->MirrorNativeScrollBars();
    s.Row("Popup window: open below its owner with an inner list box");
    // The owner is grabbed before the popup repaints. Both images are later drawn into one item.
    const QImage ownerImage = form.grab().toImage();
    popup.Repaint();
    if (TcxScrollBar* bar = list->VScrollBar(); bar && bar->Visible()) bar->Repaint();
    const QImage popupImage = popup.grab().toImage();
    const TPoint at = owner->ClientToScreen({0, 0});
    // This gives the popup's position relative to the form's client area. If that area starts at
    // screen (100, 200), the owner at (8, 8) gives at = (108, 208). A popup at (108, 230) then
    // gets dx = 8 and dy = 30.
    const int dx = popup.Left() - (at.X - owner->Left()), dy = popup.Top() - (at.Y - owner->Top());
    // The composite is made large enough for the form image and for the popup at its offset.
    const int w = std::max(ownerImage.width(), dx + popupImage.width()), h = std::max(ownerImage.height(), dy + popupImage.height());
    s.Item("open", w, h, [&](TcxCanvas& c, const TRect& r) {
        // The owner image is drawn first, so the popup covers it where they overlap, as on screen.
        AlphaDraw(*c.DeviceContext(), Bounds(r.Left, r.Top, ownerImage.width(), ownerImage.height()), ownerImage,
                  {0, 0, ownerImage.width(), ownerImage.height()});
        AlphaDraw(*c.DeviceContext(), Bounds(r.Left + dx, r.Top + dy, popupImage.width(), popupImage.height()),
                  popupImage, {0, 0, popupImage.width(), popupImage.height()});
    });
    popup.ClosePopup();
}

// A plain editor with an ellipsis and a drop-down button, in this painter's look-and-feel: normal,
// hot and pressed on the first button (driven by mouse events), disabled, and focused.
void DrawEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto send = [](QWidget* w, QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    auto pointAtButton = [send](sampleedit::SampleTextEdit& edit, bool press) {
        // The view info is refreshed first, so button 0's bounds, the ellipsis added first, are
        // current.
        edit.RefreshViewInfoAtCursor();
        const TRect b = edit.EditViewInfo().Button(0).Bounds;
        const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        // The real cursor is moved to the button's centre as well, so code that reads the cursor
        // position agrees with the synthetic move.
        TMouse::SetCursorPos(edit.ClientToScreen({at.x(), at.y()}));
        send(&edit, QEvent::MouseMove, at);
        if (press) send(&edit, QEvent::MouseButtonPress, at);
    };
    const std::pair<const char*, std::function<void(TForm&, sampleedit::SampleTextEdit&)>> states[] = {
        {"normal", [](TForm&, sampleedit::SampleTextEdit&) {}},
        {"hot button", [&](TForm&, sampleedit::SampleTextEdit& e) { pointAtButton(e, false); }},
        {"pressed button", [&](TForm&, sampleedit::SampleTextEdit& e) { pointAtButton(e, true); }},
        {"disabled", [](TForm&, sampleedit::SampleTextEdit& e) { e.SetEnabled(false); }},
        {"focused",
         [](TForm& form, sampleedit::SampleTextEdit& e) {
             form.Show();
             form.activateWindow();
             // Waits up to 50 event-loop turns for the form to become active before focusing the
             // editor.
             for (int turn = 0; turn < 50 && !form.isActiveWindow(); ++turn) QCoreApplication::processEvents();
             e.SetFocus();
             QCoreApplication::processEvents();
         }},
    };
    s.Row("Edit with an ellipsis and a drop-down button: normal, hot, pressed, disabled, focused");
    for (const auto& [label, setup] : states) {
        TForm form;
        form.SetColor(clBtnFace);
        form.SetBounds(0, 0, 148, 30);
        // A new form and editor are built for every state. The states' order matters only through
        // the cursor, which is reset below.
        auto edit = Create<sampleedit::SampleTextEdit>(&form);
        if (!ChooseLookAndFeel(edit->Style().LookAndFeel(), p, [&edit] { return edit->LookAndFeelPainter(); })) return;
        edit->Properties().Buttons().AddButton()->SetKind(bkEllipsis);
        edit->Properties().Buttons().AddButton()->SetKind(bkDown);
        edit->SetBounds(4, 4, 140, 21);
        edit->SetEditValue(Variant(QStringLiteral("Unleaded 95")));
        TMouse::SetCursorPos({-1000, -1000});  // away from the editor, whatever the last state pointed at
        setup(form, *edit);
        form.Repaint();
        edit->Repaint();
        // The editor sits 4 px down, so its height plus 8 keeps an equal margin below it.
        const QImage image = form.grab(QRect(0, 0, 148, edit->Height() + 8)).toImage();
        s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
            AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
        });
        // The pressed state leaves the editor capturing the mouse. Capture is released before the
        // next state builds its own form.
        if (edit->MouseCapture()) edit->SetMouseCapture(false);
        form.Hide();
    }
}

// Text edits and button edits in this painter's look-and-feel: normal, focused with a selection,
// disabled, password, read-only, and a button edit with its default ellipsis button.
void DrawTextEdits(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    auto focus = [](TForm& form, TcxCustomTextEdit& e) {
        form.Show();
        form.activateWindow();
        for (int turn = 0; turn < 50 && !form.isActiveWindow(); ++turn) QCoreApplication::processEvents();
        // Focus is put on the inner QLineEdit itself, with one more event pass so the focus is
        // drawn.
        e.InnerLineEdit()->LineEdit()->setFocus();
        QCoreApplication::processEvents();
    };
    using Setup = std::function<void(TForm&, TcxCustomTextEdit&)>;
    const std::pair<const char*, Setup> states[] = {
        {"normal", [](TForm&, TcxCustomTextEdit&) {}},
        {"selection", [&](TForm& f, TcxCustomTextEdit& e) {
             focus(f, e);
             // In "Unleaded 95", position 9 is where "95" begins.
             e.SelectRange(9, 2);
         }},
        {"disabled", [](TForm&, TcxCustomTextEdit& e) { e.SetEnabled(false); }},
        {"password", [](TForm&, TcxCustomTextEdit& e) {
             // Properties() is cast to the text-edit properties to reach SetEchoMode.
             static_cast<TcxCustomTextEditProperties&>(e.Properties()).SetEchoMode(TcxEditEchoMode::eemPassword);
         }},
        {"read-only", [](TForm&, TcxCustomTextEdit& e) { e.Properties().SetReadOnly(true); }},
    };
    // The same five states run twice: once on a plain text edit and once on a button edit.
    for (bool buttons : {false, true}) {
        s.Row(buttons ? "Button edit: normal, focused with a selection, disabled, password, read-only"
                      : "Text edit: normal, focused with a selection, disabled, password, read-only");
        for (const auto& [label, setup] : states) {
            TForm form;
            form.SetColor(clBtnFace);
            form.SetBounds(0, 0, 148, 30);
            std::unique_ptr<TcxCustomTextEdit> edit;
            if (buttons)
                edit = Create<TcxButtonEdit>(&form);
            else
                edit = Create<TcxTextEdit>(&form);
            // If either editor cannot take the painter, the whole section ends there.
            if (!ChooseLookAndFeel(edit->Style().LookAndFeel(), p, [&edit] { return edit->LookAndFeelPainter(); })) return;
            edit->SetBounds(4, 4, 140, 21);
            edit->SetEditValue(Variant(QStringLiteral("Unleaded 95")));
            TMouse::SetCursorPos({-1000, -1000});
            setup(form, *edit);
            form.Repaint();
            edit->Repaint();
            const QImage image = form.grab(QRect(0, 0, 148, edit->Height() + 8)).toImage();
            s.Item(label, image.width(), image.height(), [&image](TcxCanvas& c, const TRect& r) {
                AlphaDraw(*c.DeviceContext(), r, image, {0, 0, image.width(), image.height()});
            });
            form.Hide();
        }
    }
}

// The page-control styles shown on a look-and-feel's sheet: each style once, beside the painter
// it goes with best.
QStringList PageStylesFor(TcxCustomLookAndFeelPainterClass p)
{
    switch (p->PainterStyle()) {
    case lfsStandard: return {"Tabs", "Buttons", "FlatButtons"};
    case lfsFlat: return {"Flat", "Slanted"};
    case lfsUltraFlat: return {"ExtraFlat", "UltraFlat"};
    case lfsOffice11: return {"Office11", "OneNote"};
    // Any other painter style gets an empty list, so DrawPageControls adds no page-control rows to
    // its sheet.
    default: return {};
    }
}

// One page control of a style: five tabs in their states (hot with an image, selected, disabled,
// highlighted with a long caption, pressed), optionally rotated or with navigator buttons.
void DrawPageControl(TcxCanvas& c, const TRect& r, TcxPCPainterClass style, TcxTabPosition position, bool rotate,
                     bool navigator, const TcxPCBaseImages& images)
{
    // The page control is sized to r, so the CopyRect at the end takes its whole canvas.
    samplepc::SamplePageControl pc(r.Width(), r.Height(), clBtnFace);
    pc.position = position;
    pc.rotate = rotate;
    pc.showFrame = true;
    pc.focused = true;
    pc.images.SetBaseImages(&images);
    pc.AddTabs({"Pumps", "Tanks", "Prices", "Forecourt controller settings", "Log"});
    // Tab 0 uses image 0, the one glyph that DrawPageControls builds. Tab 3 carries the long
    // caption.
    pc.tabs[0].ImageIndex = 0;
    pc.tabs[2].Enabled = false;
    pc.tabs[3].Highlighted = true;
    pc.hotTab = 0;
    pc.mainTab = 1;
    pc.pressedTab = 4;
    if (position == tpLeft || position == tpRight) pc.fixedTabWidth = 62;
    if (navigator) {
        // The navigator shows four buttons, with top-left disabled and bottom-right hot, so two
        // button states appear beside the normal ones.
        pc.navigatorButtons = NavigatorButtonBit(nbTopLeft) | NavigatorButtonBit(nbBottomRight) |
                              NavigatorButtonBit(nbGoDialog) | NavigatorButtonBit(nbClose);
        pc.navigatorPosition = 2;
        pc.buttonStates[nbTopLeft] = nbsDisabled;
        pc.buttonStates[nbBottomRight] = nbsHot;
    }
    // The painter is created over the filled-in control and must exist before Layout and Paint
    // run.
    pc.painter = style->Create(pc);
    pc.Layout();
    pc.Paint();
    c.Canvas()->CopyRect(r, *pc.canvas, {0, 0, r.Width(), r.Height()});
}

void DrawPageControls(Sheet& s, TcxCustomLookAndFeelPainterClass p)
{
    // Without a factory the section draws nothing.
    const TcxPCPaintersFactory* factory = TcxPCPaintersFactory::Instance();
    if (!factory) return;
    TcxPCBaseImages images;
    images.Width = images.Height = 12;
    auto glyph = std::make_unique<TBitmap>();
    // The 12 by 12 glyph is teal with a yellow 6 by 6 square at its centre, from 3 to 9 on each
    // axis.
    glyph->SetSize(12, 12);
    glyph->Canvas().Brush().SetColor(clTeal);
    glyph->Canvas().FillRect({0, 0, 12, 12});
    glyph->Canvas().Brush().SetColor(clYellow);
    glyph->Canvas().FillRect({3, 3, 9, 9});
    images.Images.push_back(std::move(glyph));
    for (const QString& name : PageStylesFor(p)) {
        const TcxPCPainterClass style = factory->ByStyleName(name);
        // Style names the factory does not know are skipped along with their row.
        if (!style) continue;
        s.Row(QString("page control: %1 (hot with image, selected, disabled, highlighted, pressed)").arg(name));
        const std::pair<const char*, TcxTabPosition> sides[] = {{"top", tpTop}, {"bottom", tpBottom}};
        for (const auto& [label, side] : sides)
            s.Item(label, 730, 70, [&, position = side](TcxCanvas& c, const TRect& r) {
                DrawPageControl(c, r, style, position, false, position == tpTop, images);
            });
        const std::pair<const char*, TcxTabPosition> vertical[] = {{"left", tpLeft}, {"right", tpRight}};
        for (const auto& [label, side] : vertical)
            s.Item(label, 150, 330, [&, position = side](TcxCanvas& c, const TRect& r) {
                DrawPageControl(c, r, style, position, false, false, images);
            });
        s.Item("top, rotated", 200, 330, [&](TcxCanvas& c, const TRect& r) {
            DrawPageControl(c, r, style, tpTop, true, false, images);
        });
    }
}

// Each section adds its rows to every style's sheet; a control joins the gallery with a section.
const GalleryRegistration kPainterSections[] = {
    {"painter", 10, "painter elements", &DrawPainterElements},
    {"painter", 20, "scroll bar", &DrawScrollBarControl},
    {"painter", 30, "scrolling control", &DrawScrollingControl},
    {"painter", 40, "containers", &DrawContainers},
    {"painter", 50, "popup window", &DrawPopup},
    {"painter", 60, "edits", &DrawEdits},
    {"painter", 70, "text edits", &DrawTextEdits},
    {"painter", 80, "page controls", &DrawPageControls},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        // With no folder given, the program exits with 2 and draws nothing.
        std::fprintf(stderr, "usage: gallery <folder> [--scale n]\n");
        return 2;
    }
    int scale = 2;
    // --scale is honoured only as the second argument followed by a value. A non-numeric or zero
    // value becomes 1, so "--scale 0" yields scale 1.
    if (argc >= 4 && std::string(argv[2]) == "--scale") scale = std::max(1, std::atoi(argv[3]));
    // The application object exists before the folder is made and before any unit or widget is set
    // up.
    TApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery: cannot make folder %s\n", argv[1]);
        return 1;
    }
    std::vector<TUnitInitialization> unitList{dxUxThemeUnit(), dxThemeManagerUnit(), dxOffice11Unit(),
                                              cxGraphicsUnit(), cxLookAndFeelPaintersUnit(), cxLookAndFeelsUnit(),
                                              cxPCUnit(), cxPCPaintersUnit(), cxEditUnit()};
    // Units that the gallery's other files list are appended after the library's own, so they
    // initialise after it.
    for (TUnitInitialization (*unit)() : GalleryUnits()) unitList.push_back(unit());
    TUnitInitList units(std::move(unitList));
    // All units are initialised before any sheet is drawn.
    units.InitializeAll();

    // The sheets in the order of their first section, each with its sections by order.
    std::vector<GallerySection> sections = GallerySections();
    // stable_sort keeps registration order among sections with equal order values.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const GallerySection& a, const GallerySection& b) { return a.order < b.order; });
    std::vector<QString> sheets;
    // Each sheet name is kept once, in the order of its lowest-ordered section. For example,
    // "painter" enters at its section with order 10.
    for (const GallerySection& section : sections)
        if (std::find(sheets.begin(), sheets.end(), section.sheet) == sheets.end()) sheets.push_back(section.sheet);

    // Each sheet is written once per painter, and these names become the file-name suffixes.
    const std::pair<const char*, TcxCustomLookAndFeelPainterClass> painters[] = {
        {"Standard", TcxStandardLookAndFeelPainter::Instance()},
        {"Flat", TcxFlatLookAndFeelPainter::Instance()},
        {"UltraFlat", TcxUltraFlatLookAndFeelPainter::Instance()},
        {"Office2003", TcxOffice11LookAndFeelPainter::Instance()},
        {"Native-without-visual-styles", TcxWinXPLookAndFeelPainter::Instance()},
    };
    int failures = 0;
    for (const QString& sheetName : sheets) {
        for (const auto& [name, painter] : painters) {
            // Each sheet and painter pair yields one file named "<sheet>-<painter>.png", with only
            // that sheet's sections drawn in it.
            Sheet sheet(QString("%1: %2 painter").arg(sheetName, name));
            for (const GallerySection& section : sections)
                if (section.sheet == sheetName) section.draw(sheet, painter);
            const QString file = QDir(folder).filePath(QString("%1-%2.png").arg(sheetName, name));
            // Save writes the sheet magnified by scale. A failed file is counted and the loop goes
            // on with the rest.
            if (sheet.Save(file, scale)) {
                std::printf("%s\n", qPrintable(file));
            } else {
                std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    // The exit status is 1 if any file could not be written, and 0 otherwise.
    return failures ? 1 : 0;
}
