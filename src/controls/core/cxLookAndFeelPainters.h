// The drawing vocabulary of the control library. A painter is a stateless class used through its
// class reference: the one static instance of each painter class (as a Qt style is used). Every
// control draws its frames, buttons, check boxes, headers, footers, indicators, tabs, scroll bars,
// splitters and track bars by calling one operation on the painter its look-and-feel chose; the
// base class gives every operation a neutral behaviour plus the drawing all styles share, and the
// style painters (Standard, Flat, UltraFlat, Office-2003, themed) override what differs.
//
// The unit also keeps the process-wide resources the painters draw with: the named (skin) painter
// registry, the generated radio-button glyphs, the indicator images, the two checker brushes of
// scroll-bar page areas and the check-box size.
#pragma once

#include "controls/core/cxGraphics.h"
#include "platform/Classes.h"
#include "platform/DateUtils.h"
#include "platform/Graphics.h"
#include "platform/UnitInit.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
// Only named through pointers in this header (group-box backgrounds take a control, PaintListImage
// takes an image list), so a forward declaration is enough and the full platform headers stay out
// of every includer.
class TControl;
class TCustomImageList;
}

namespace cx {

// ---- vocabulary -----------------------------------------------------------------------------

using platform::TAlignment;
using platform::taCenter;
using platform::taLeftJustify;
using platform::taRightJustify;

// The numbers are not in top-to-bottom order: vaBottom is 1 and vaCenter is 2. Compare against the
// named values and never rely on ordering, such as treating anything below vaCenter as "upper".
enum TcxAlignmentVert { vaTop = 0, vaBottom = 1, vaCenter = 2 };

// cxbsDefault is 0 and comes before cxbsNormal. RadioGlyphKey folds it into normal, so the key's
// "state minus one" never drops below zero. The remaining states run 1 to 4. A state is passed to
// most paint, width and colour operations below, and a style may answer differently for each.
enum TcxButtonState { cxbsDefault = 0, cxbsNormal = 1, cxbsHot = 2, cxbsPressed = 3, cxbsDisabled = 4 };
// This three-valued state is only taken by PaintCheckBox. PaintBooleanCheckBox and
// PaintCheckBoxFace take a plain bool, so only the three-state path can express cbsGrayed.
enum TcxCheckBoxState { cbsUnchecked = 0, cbsChecked = 1, cbsGrayed = 2 };
// Values 0 to 3. These are shared by ArrowTrianglePoints, PaintArrow, PaintArrowButton,
// PaintStateArrow and the navigation arrows, so a new direction would have to be handled by each
// of them.
enum TcxArrowDirection { adUp = 0, adDown = 1, adLeft = 2, adRight = 3 };
// sbpNone is 0, so a zero-initialised part means "no part". The two page parts are the areas that
// the checker brush bitmaps (normal and pressed) exist for.
enum TcxScrollBarPart { sbpNone = 0, sbpLineUp = 1, sbpLineDown = 2, sbpThumbnail = 3, sbpPageUp = 4, sbpPageDown = 5 };
// Only ikNone has an explicit value; the rest follow as 1 to 6. That numbering is why
// IndicatorImage uses kind minus 1: ikArrow reads image 0, ikInsert (3) reads image 2, ikFilter
// (6) reads image 5, and ikNone has no image of its own.
enum TcxIndicatorKind { ikNone = 0, ikArrow, ikEdit, ikInsert, ikMultiDot, ikMultiArrow, ikFilter };

// Sides of a rectangle as a set (also the neighbours of a header section).
enum TcxBorder : unsigned { bLeft = 1, bTop = 2, bRight = 4, bBottom = 8 };
using TcxBorders = unsigned;
// Each side is one bit, so sets are combined with | and tested with &. The full set is 1 + 2 + 4 +
// 8 = 15. For example, bLeft | bBottom is 9, and removing bLeft from the full set (15 & ~1) gives
// 14.
constexpr TcxBorders cxBordersAllSides = bLeft | bTop | bRight | bBottom;
// Uses the same bit values as TcxBorder but means something else: which sides of a header section
// touch another section, not which sides to draw. Both are plain unsigned, so passing one where
// the other is expected compiles without warning. HeaderDrawnSides is the operation that turns
// neighbours into drawn sides.
enum TcxNeighbor : unsigned { nLeft = 1, nTop = 2, nRight = 4, nBottom = 8 };
using TcxNeighbors = unsigned;

// What PainterStyle answers.
enum TcxLookAndFeelStyle { lfsFlat = 0, lfsStandard = 1, lfsUltraFlat = 2, lfsNative = 3, lfsOffice11 = 4 };

// The drawing style a look-and-feel chooses when its native style is not in force.
enum TcxLookAndFeelKind { lfFlat = 0, lfStandard = 1, lfUltraFlat = 2, lfOffice11 = 3 };

// The kind whose radio glyphs a painter style uses.
TcxLookAndFeelKind KindOfPainterStyle(TcxLookAndFeelStyle style);

// A background colour or bitmap, a font and a text colour for a part of a view.
struct TcxViewParams {
    // Borrowed, not owned: the struct has no destructor of its own, so nothing here frees the
    // bitmap, and the bitmap must outlive every params value that points at it. nullptr by
    // default.
    const platform::TBitmap* Bitmap = nullptr;
    // The default colour pair is the platform window and window-text colours. Together with the
    // null bitmap and font, a default-built params therefore describes a plain window-coloured
    // part.
    TColor Color = platform::clWindow;
    // Borrowed like Bitmap and nullptr by default. Several paint operations also take a separate
    // font argument, and that argument is independent of this field.
    const platform::TFont* Font = nullptr;
    TColor TextColor = platform::clWindowText;
};

// A caller's own background drawing: true when it drew the background.
using TcxDrawBackgroundEvent = std::function<bool(TcxCanvas& canvas, const TRect& bounds)>;

// Margins on each side, kept in a rectangle's fields.
using TcxMargins = TRect;

// Forward declaration needed because the class-reference alias just below names the painter before
// its class body appears.
class TcxCustomLookAndFeelPainter;
// A painter class reference: the painter class's one instance.
using TcxCustomLookAndFeelPainterClass = const TcxCustomLookAndFeelPainter*;

// ---- the base painter -----------------------------------------------------------------------

class TcxCustomLookAndFeelPainter : public platform::TObject {
    PLATFORM_CLASS(TcxCustomLookAndFeelPainter, platform::TObject)
public:
    // Static, so not virtual. Each style painter declares its own Instance, and the class name
    // used at the call picks the painter. The result is a const pointer, so only const members can
    // be called on it. That is why every operation in this class and its descendants is const.
    static const TcxCustomLookAndFeelPainter* Instance();

    // The corners of the arrow triangle for a rectangle and direction (made square first when
    // proportional): the base of the triangle, then its apex.
    static std::array<TPoint, 3> ArrowTrianglePoints(TRect rect, TcxArrowDirection direction, bool proportional);

    // Overridden only by TcxOffice11LookAndFeelPainter among the painters declared here. The other
    // four style painters answer with this base value.
    virtual TColor HotTrackColor() const;
    // Transparency, a colour and an optional bitmap together describe the fill.
    // PaintAreaBackground and PaintFilterPanelBackground take the same four values in the same
    // order, so a caller can forward one set to any of them.
    virtual void PaintBackground(TcxCanvas& canvas, const TRect& rect, bool transparent, TColor color,
                                 const platform::TBitmap* bitmap) const;
    virtual void PaintDownArrowMark(TcxCanvas& canvas, const TRect& rect, TColor color) const;
    // rect and textRect are separate, so the text area can lie inside the drawn area. The callback
    // defaults to an empty std::function, and flat defaults to true. TcxOffice11LookAndFeelPainter
    // overrides this and repeats both defaults. A default argument is taken from the static type
    // at the call, so the two sets must stay equal.
    virtual void PaintContentArea(TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxButtonState state,
                                  TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                                  bool showEndEllipsis, const QString& text, const platform::TFont* font,
                                  TColor textColor, TColor backgroundColor,
                                  const TcxDrawBackgroundEvent& onDrawBackground = {}, bool flat = true) const;
    // The borders set chooses which of the four sides get an outline. Pass cxBordersAllSides (15)
    // for a full box. TcxUltraFlatLookAndFeelPainter overrides this.
    virtual void PaintFooterOutline(TcxCanvas& canvas, const TRect& rect, TcxBorders borders) const;
    // arrowRect is given by the caller, usually from NavigationButtonLayout, and isNext picks the
    // direction. TcxUltraFlatLookAndFeelPainter, TcxOffice11LookAndFeelPainter and
    // TcxWinXPLookAndFeelPainter each override this.
    virtual void PaintNavigationButton(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                                       TcxButtonState state) const;
    // Both bounds operations map a footer cell's outer rectangle to an inner one: the content area
    // here, and the text area in FooterCellTextBounds. Layout code should use them rather than
    // inset by FooterCellBorderWidth itself, because a style may override either.
    virtual TRect FooterCellContentBounds(const TRect& rect) const;
    virtual TRect FooterCellTextBounds(const TRect& rect) const;
    // thickness is passed in rather than read from the painter, so the same call serves separators
    // of any width. vertical decides which axis the thickness applies to.
    virtual TRect SeparatorBounds(const TRect& rect, int thickness, bool vertical) const;
    // Each of the five style painters declared below overrides this. TcxLookAndFeelStyle numbers
    // Flat, Standard and UltraFlat like TcxLookAndFeelKind (0, 1, 2), but Office11 is 4 here and 3
    // there, and Native has no kind. So converting a style to a kind must go through
    // KindOfPainterStyle, not a cast.
    virtual TcxLookAndFeelStyle PainterStyle() const;
    // Overridden by TcxOffice11LookAndFeelPainter and TcxWinXPLookAndFeelPainter; the Standard,
    // Flat and UltraFlat painters keep this base answer.
    virtual bool FollowsVisualTheme() const;

    // Colours.
    virtual TColor DefaultContentColor() const;
    virtual TColor DefaultContentColorA() const;
    virtual TColor DefaultContentColorB() const;
    virtual TColor DefaultContentTextColor() const;
    // The container colour comes in two forms: one picked by a disabled flag, and ContainerColor
    // picked by an int kind. The text colours on the next lines follow the same pair. colorKind is
    // a bare int with no enum in this header.
    virtual TColor ContainerColorByDisabled(bool disabled) const;
    virtual TColor ContainerColor(int colorKind) const;
    virtual TColor ContainerTextColorByDisabled(bool disabled) const;
    virtual TColor ContainerTextColor(int colorKind) const;
    virtual TColor DefaultShadowColorA() const;
    virtual TColor DefaultHighlightColorA() const;
    virtual TColor DefaultTextColorA() const;
    virtual TColor DefaultFaceColorA() const;
    virtual TColor DefaultTextColorB() const;
    virtual TColor DefaultFaceColorB() const;
    virtual TColor DefaultShadowColorB() const;
    virtual TColor DefaultShadowColorC() const;
    virtual TColor DefaultFaceColorC() const;
    virtual TColor ItemFaceColor() const;
    virtual TColor DefaultTextColorC() const;
    virtual TColor DefaultShadowColorD() const;
    virtual TColor DefaultFaceColorD() const;
    virtual TColor HeaderColor() const;
    virtual TColor HeaderTextColor() const;
    virtual TColor HyperlinkColor() const;
    virtual TColor DefaultFaceColorE() const;
    virtual TColor DefaultTextColorD() const;
    virtual TColor DefaultLinkColorB() const;
    virtual TColor DefaultShadowColorE() const;
    virtual TColor SizeGripAreaColor() const;
    virtual TColor DefaultBlackColorB() const;
    virtual TColor HeaderColorB() const;
    virtual TColor DefaultUnsetColor() const;
    virtual TColor HeaderColorC() const;
    virtual TColor HeaderTextColorB() const;
    virtual TColor DefaultBlackColor() const;
    virtual TColor EnabledContainerColor() const;
    virtual TColor CalendarHeaderColor() const;
    // The only calendar colour that takes an argument. The header text may change with
    // hot-tracking, while every other calendar colour has one value per painter.
    virtual TColor CalendarHeaderTextColor(bool hot) const;
    virtual TColor DefaultRedColor() const;
    virtual TColor CalendarOtherMonthTextColor() const;
    virtual TColor CalendarSelectionColor() const;
    virtual TColor CalendarSelectionTextColor() const;
    virtual TColor CalendarLineColor() const;
    virtual TColor CalendarLightLineColor() const;
    virtual TColor CalendarTextColor() const;
    virtual TColor CalendarTodayFrameColor() const;
    virtual TColor CalendarTodayTextColor() const;
    virtual TColor DefaultWindowColorC() const;
    virtual TColor DefaultWindowTextColorC() const;
    virtual TColor FrameLineColor() const;
    virtual TColor DefaultFaceColorF() const;
    virtual TColor DefaultFaceColorG() const;
    virtual TColor HeaderColorD() const;
    virtual TColor HeaderTextColorC() const;
    virtual TColor DefaultPaleYellowColor() const;
    virtual TColor SelectionTextColorB() const;
    virtual TColor DefaultWindowTextColorD() const;
    virtual TColor SelectionColor() const;
    virtual TColor SelectionTextColor() const;
    virtual TColor DefaultFaceColorH() const;
    virtual TColor DefaultFaceColorI() const;
    virtual TColor DefaultTextColorE() const;
    virtual TColor DefaultFaceColorJ() const;
    virtual TColor DefaultWhiteColor() const;
    virtual TColor DefaultBlackColorC() const;
    virtual TColor DefaultFaceColorK() const;
    virtual TColor DefaultTextColorF() const;
    virtual TColor DefaultWhiteColorB() const;
    virtual TColor DefaultBlackColorD() const;
    virtual TColor DefaultBlackColorE() const;
    virtual TColor DefaultBlackColorF() const;
    virtual TColor DefaultLightGrayColor() const;
    virtual TColor DefaultWhiteColorC() const;
    virtual TColor DefaultShadowColorG() const;
    virtual TColor DefaultLightBlueColor() const;
    virtual TColor DefaultNavyColorB() const;
    virtual TColor DefaultShadowColorH() const;
    virtual TColor DefaultShadowColorI() const;

    // Arrows, borders and buttons.
    virtual void PaintArrow(TcxCanvas& canvas, const TRect& rect, TcxArrowDirection direction, TColor color) const;
    // withBorder defaults to true. The frame alone is also available as PaintArrowButtonFrame, so
    // a caller that draws its own face can reuse just the frame. TcxWinXPLookAndFeelPainter
    // overrides both and repeats the default.
    virtual void PaintArrowButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                  TcxArrowDirection direction, bool withBorder = true) const;
    virtual void PaintArrowButtonFrame(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    // Like PaintArrow, but the button state is given instead of a colour, so the painter picks the
    // arrow colour for that state.
    virtual void PaintStateArrow(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                 TcxArrowDirection direction) const;
    // The width a caller reserves for the frame that PaintBorder draws; the two should be changed
    // together in any style. TcxOffice11LookAndFeelPainter overrides PaintBorder but not this, so
    // it keeps TcxUltraFlatLookAndFeelPainter's width.
    virtual int BorderWidth() const;
    virtual void PaintBorder(TcxCanvas& canvas, const TRect& rect) const;
    virtual void PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const;
    // buttonIndex is the position of one button among buttonCount buttons drawn as a single group.
    // GroupedButtonBorderWidths on the same pair gives that button's border on each side, so the
    // result depends on the button's position as well as on the rectangle.
    virtual TRect GroupedButtonPaintBounds(const TRect& rect, int buttonCount, int buttonIndex) const;
    // The width may depend on the state; it defaults to cxbsNormal. The default is repeated in
    // every override, because a default argument is taken from the static type at the call.
    virtual int ButtonBorderWidth(TcxButtonState state = cxbsNormal) const;
    virtual TColor ButtonFaceColor(TcxButtonState state) const;
    // Takes a non-const canvas, so an override may use the canvas (for example to measure) while
    // computing the focus rectangle. TcxUltraFlatLookAndFeelPainter and TcxWinXPLookAndFeelPainter
    // override this.
    virtual TRect ButtonFocusBounds(TcxCanvas& canvas, const TRect& rect) const;
    // Each field of the returned margins is a width on that side, not a coordinate. This pairs
    // with GroupedButtonPaintBounds for the same buttonCount and buttonIndex.
    virtual TcxMargins GroupedButtonBorderWidths(int buttonCount, int buttonIndex) const;
    virtual int ButtonCaptionOffset() const;
    virtual int ButtonCaptionShift() const;
    // defaultColor is clDefault unless the caller gives one. Overridden by the UltraFlat, Office11
    // and WinXP painters, each repeating the same default.
    virtual TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor = platform::clDefault) const;
    // Maps the state a button is in to the state its glyph is drawn in.
    // TcxUltraFlatLookAndFeelPainter overrides this, so a glyph's state need not equal its
    // button's state.
    virtual TcxButtonState ButtonGlyphState(TcxButtonState state) const;
    // Every trailing argument has a default, and faceColor and textColor default to clDefault
    // rather than a real colour. TcxWinXPLookAndFeelPainter overrides this with identical
    // defaults. A call through a base pointer and a call through a derived pointer therefore only
    // agree while those defaults match.
    virtual void PaintButton(TcxCanvas& canvas, const TRect& rect, const QString& caption, TcxButtonState state,
                             bool drawBorder = true, TColor faceColor = platform::clDefault,
                             TColor textColor = platform::clDefault, bool wordWrap = false,
                             bool isToolButton = false) const;
    // frameColor is passed in rather than asked of the painter, so a caller can colour the frames
    // of a whole group alike. TcxUltraFlatLookAndFeelPainter overrides this.
    virtual void PaintGroupedButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, int buttonCount,
                                    int buttonIndex, TColor frameColor) const;
    virtual void PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    // Takes two flags instead of a TcxButtonState, so a caller with a state must decide down and
    // hot itself.
    virtual void PaintButtonOutline(TcxCanvas& canvas, const TRect& rect, bool down, bool hot) const;
    // color defaults to clDefault. All five style painters override this, and each repeats the
    // default for the same reason as PaintButton's defaults.
    virtual void PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                   TColor color = platform::clDefault) const;
    // The rotation comes from TcxRotationAngle in cxGraphics.h. PaintGroupBoxExpandButton takes
    // the same state, expanded and rotation arguments.
    virtual void PaintRotatedGroupExpandButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                               bool expanded, TcxRotationAngle rotation) const;
    // Reports a drawing order for the caller to follow. Overridden by
    // TcxOffice11LookAndFeelPainter and TcxWinXPLookAndFeelPainter, so the order can differ
    // between styles and must be asked, not assumed.
    virtual bool ExpandButtonPaintedFirst() const;
    virtual void PaintGroupExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                        TcxButtonState state) const;
    virtual void PaintSmallExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded, TColor frameColor,
                                        TColor fillColor = platform::clDefault) const;
    // There are three extents for three expand-button kinds: this one, GroupExpandButtonExtent and
    // SmallExpandButtonExtent. A caller reserving space must use the extent that matches the paint
    // operation it will call. TcxWinXPLookAndFeelPainter overrides all three.
    virtual int ExpandButtonExtent() const;
    virtual int GroupExpandButtonExtent() const;
    virtual bool HotTracksButtons() const;
    // Hit testing is a painter operation because the clickable area can differ from the rectangle
    // by style. TcxWinXPLookAndFeelPainter overrides it, so callers should ask here rather than
    // test the rectangle themselves.
    virtual bool HitTestGroupExpandButton(const TRect& rect, TPoint point) const;
    virtual int SmallExpandButtonExtent() const;

    // Check boxes and radio buttons.
    virtual int CheckBoxBorderWidth() const;
    // TcxOffice11LookAndFeelPainter is the only painter here that overrides the face colour.
    // TcxWinXPLookAndFeelPainter instead overrides PaintCheckBoxFace itself.
    virtual TColor CheckBoxFaceColor(TcxButtonState state) const;
    // Per-painter size, overridden by TcxWinXPLookAndFeelPainter. SharedCheckBoxSize, declared at
    // the end of this header, is a separate process-wide value.
    virtual TSize CheckBoxDimensions() const;
    // Draws the face with a two-valued check; markColor is supplied by the caller. A grayed check
    // reaches a painter only through PaintCheckBox.
    virtual void PaintCheckBoxFace(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, bool checked,
                                   TColor markColor) const;
    virtual void PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    virtual void PaintBooleanCheckBox(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, bool checked) const;
    // TcxWinXPLookAndFeelPainter overrides this three-state entry point as well as the face and
    // border operations. Changing what a check box looks like there can mean touching more than
    // one of the three.
    virtual void PaintCheckBox(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                               TcxCheckBoxState checkState) const;
    // Placed by its top-left point rather than a rectangle; RadioButtonDimensions gives the extent
    // a caller lays out around it. backgroundColor defaults to clDefault and the flags default to
    // false. TcxWinXPLookAndFeelPainter overrides this and repeats every default.
    virtual void PaintRadioButton(TcxCanvas& canvas, int x, int y, TcxButtonState state, bool checked,
                                  bool highlighted = false, TColor backgroundColor = platform::clDefault,
                                  bool focused = false) const;
    virtual TSize RadioButtonDimensions() const;
    // Two colours, one for the left or top line and one for the right or bottom line, are drawn
    // along the axis given by vertical. LabelLineThickness reports how much space that takes.
    virtual void PaintLabelLine(TcxCanvas& canvas, const TRect& rect, TColor leftTopColor, TColor rightBottomColor,
                                bool vertical) const;
    virtual int LabelLineThickness() const;

    // Headers.
    virtual void PaintHeader(TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxNeighbors neighbors,
                             TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                             TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                             const QString& text, const platform::TFont* font, TColor textColor,
                             TColor backgroundColor, const TcxDrawBackgroundEvent& onDrawBackground = {},
                             bool isRightEnd = false, bool spare = false) const;
    // Overridden by TcxUltraFlatLookAndFeelPainter and TcxOffice11LookAndFeelPainter.
    // TcxWinXPLookAndFeelPainter overrides PaintHeader instead, so a change to plain headers does
    // not reach that painter through this method.
    virtual void PaintHeaderPlain(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                  TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                  TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                                  bool showEndEllipsis, const QString& text, const platform::TFont* font,
                                  TColor textColor, TColor backgroundColor,
                                  const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
    // Takes both sets: neighbours say which sides touch other sections, and borders say which
    // sides the caller wants. Overridden by the Standard, Flat, UltraFlat and Office11 painters.
    virtual void PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                                   TcxBorders borders) const;
    // No colour argument: the painter alone decides how the inversion looks.
    // TcxWinXPLookAndFeelPainter overrides this.
    virtual void PaintInvertedArea(TcxCanvas& canvas, const TRect& rect) const;
    // Section drawing is split into the whole section, its border, its content and its text. The
    // UltraFlat painter overrides only the content step, and the Office11 and WinXP painters
    // override the whole, so which steps run for a style depends on where it overrides.
    virtual void PaintHeaderControlSection(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                           TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                           TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                           bool multiLine, bool showEndEllipsis, const QString& text,
                                           const platform::TFont* font, TColor textColor,
                                           TColor backgroundColor) const;
    virtual void PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect, TcxBorders borders,
                                                 TcxButtonState state) const;
    virtual void PaintHeaderControlSectionContent(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                                  TcxButtonState state, TAlignment alignmentHorz,
                                                  TcxAlignmentVert alignmentVert, bool multiLine,
                                                  bool showEndEllipsis, const QString& text,
                                                  const platform::TFont* font, TColor textColor,
                                                  TColor backgroundColor) const;
    virtual void PaintHeaderControlSectionText(TcxCanvas& canvas, const TRect& textRect, TcxButtonState state,
                                               TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                               bool multiLine, bool showEndEllipsis, const QString& text,
                                               const platform::TFont* font, TColor textColor) const;
    // endWidth is the width given to each of the two ends, with the middle taking middleColor.
    // viewParams supplies the rest of the look, so its bitmap and font must be alive for the call.
    virtual void PaintThreePartStrip(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams,
                                     TColor middleColor, int endWidth) const;
    virtual void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const;
    // Turns a neighbour set into the set of sides to draw, the one place the two bit sets meet.
    // Overridden by TcxUltraFlatLookAndFeelPainter and TcxOffice11LookAndFeelPainter.
    virtual TcxBorders HeaderDrawnSides(TcxNeighbors neighbors) const;
    virtual int HeaderBorderWidth() const;
    // HeaderPaintBounds and HeaderContentBounds map a header's rectangle to the area painted and
    // to the area for content. The first also depends on neighbours, the second only on the
    // borders drawn.
    virtual TRect HeaderPaintBounds(const TRect& rect, TcxNeighbors neighbors, TcxBorders borders) const;
    virtual TRect HeaderContentBounds(const TRect& rect, TcxBorders borders) const;
    virtual bool HeaderFlagA() const;
    // Gives a header height for a given text height, so layout can size rows without drawing.
    // HeaderWidthForText below does the opposite axis, measuring the text itself with the canvas
    // and font given.
    virtual int HeaderHeightForText(int textHeight) const;
    virtual int HeaderControlSectionBorderWidth(TcxButtonState state) const;
    virtual TRect HeaderControlSectionTextBounds(const TRect& rect, TcxButtonState state) const;
    virtual TRect HeaderControlSectionContentBounds(const TRect& rect, TcxButtonState state) const;
    // Needs a canvas and a font to measure the text, so it cannot be answered without a canvas the
    // way the other header metrics can.
    virtual int HeaderWidthForText(TcxCanvas& canvas, TcxBorders borders, const QString& text,
                                   const platform::TFont* font) const;
    virtual bool HeaderFlagB() const;
    // Two sizes: the area reserved for a sort mark and the mark itself. The Standard, Flat,
    // UltraFlat and WinXP painters override only SortMarkDimensions, so the area size stays the
    // base one in every style.
    virtual TSize SortMarkAreaDimensions() const;
    virtual TSize SortMarkDimensions() const;

    // Grid areas and items.
    virtual void PaintAreaBackground(TcxCanvas& canvas, const TRect& rect, bool transparent, TColor color,
                                     const platform::TBitmap* bitmap) const;
    virtual TColor SchemeFillColorByFlag(bool flag) const;
    virtual TColor SchemeColorA() const;
    virtual TColor SchemeColorB() const;
    virtual bool ItemFlag() const;
    virtual TColor ItemShadowColor() const;
    virtual TColor ItemFaceColorB() const;
    // A state-driven fill. PaintItemBox, PaintItemFrame, PaintItemFace and PaintItemDecoration are
    // the other item steps, and ItemContentMargins and ItemFrameMargins give the insets matching
    // them.
    virtual void PaintItemFill(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, bool spare = false) const;
    // gradient asks for a gradient fill. TcxOffice11LookAndFeelPainter and
    // TcxWinXPLookAndFeelPainter override this.
    virtual void PaintItemBox(TcxCanvas& canvas, const TRect& rect, bool gradient, TcxButtonState state) const;
    // sides is a TcxBorders set. ItemFrameSides reports a default set, and
    // TcxUltraFlatLookAndFeelPainter overrides that default.
    virtual void PaintItemFrame(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, TcxBorders sides) const;
    virtual void PaintItemFace(TcxCanvas& canvas, const TRect& rect, bool spare, TcxButtonState state,
                               TcxBorders sides) const;
    virtual void PaintItemDecoration(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    // The margin fields hold widths on each side, not coordinates, as with every TcxMargins here.
    virtual TcxMargins ItemContentMargins() const;
    virtual TcxMargins ItemFrameMargins() const;
    virtual TcxBorders ItemFrameSides() const;

    // Footers and filter buttons.
    virtual int FooterBorderWidth() const;
    virtual int FooterCellBorderWidth() const;
    virtual int FooterCellIndent() const;
    // An order flag for footers, overridden only by TcxWinXPLookAndFeelPainter; callers read it
    // rather than fix the order.
    virtual bool FooterCellsPaintedFirst() const;
    virtual TColor FooterLineColor() const;
    virtual int FooterLineWidth() const;
    // The whole cell, against PaintFooterCellContent which takes the same arguments.
    // TcxWinXPLookAndFeelPainter overrides only the whole-cell call, so in that style the cell is
    // drawn through its own path.
    virtual void PaintFooterCell(TcxCanvas& canvas, const TRect& rect, TAlignment alignmentHorz,
                                 TcxAlignmentVert alignmentVert, bool multiLine, const QString& text,
                                 const platform::TFont* font, TColor textColor, TColor backgroundColor,
                                 const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
    virtual void PaintFooterCellContent(TcxCanvas& canvas, const TRect& rect, TAlignment alignmentHorz,
                                        TcxAlignmentVert alignmentVert, bool multiLine, const QString& text,
                                        const platform::TFont* font, TColor textColor, TColor backgroundColor,
                                        const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
    virtual void PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const;
    virtual void PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const;
    // Footer area drawing takes view params rather than separate colour arguments, so its bitmap
    // and font pointers must stay valid during the call.
    virtual void PaintFooterArea(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams) const;
    virtual void PaintFooterLine(TcxCanvas& canvas, const TRect& rect) const;
    // checked reflects whether the filter is on. Its size comes from
    // FilterActivateButtonDimensions, which TcxWinXPLookAndFeelPainter overrides.
    virtual void PaintFilterActivateButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                           bool checked) const;
    virtual void PaintFilterCloseButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    // active is separate from state, so a button can be hot and active at once. All five style
    // painters override this.
    virtual void PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                           bool active) const;
    virtual void PaintFilterPanelBackground(TcxCanvas& canvas, const TRect& rect, bool transparent, TColor color,
                                            const platform::TBitmap* bitmap) const;
    virtual TSize FilterActivateButtonDimensions() const;
    virtual TSize FilterCloseButtonDimensions() const;
    virtual TSize FilterDropDownButtonDimensions() const;
    virtual void PaintWindowBackground(TcxCanvas& canvas, const TRect& rect) const;
    // Returns a bare int; its meaning is not defined by any enum in this header.
    virtual int PopupFrameStyle() const;

    // Tabs, indicators, scroll bars and grips.
    virtual void PaintTab(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, const QString& text,
                          TcxButtonState state, bool vertical, const platform::TFont* font, TColor textColor,
                          TColor backgroundColor, bool showPrefix = false) const;
    // side is the single side being drawn now, and borders is the whole set for the tab. vertical
    // selects vertical tabs, as it does in the other tab operations.
    virtual void PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                                bool vertical) const;
    virtual void PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool vertical) const;
    // Answers per orientation, so a style may draw horizontal tabs but not vertical ones.
    // Overridden by TcxWinXPLookAndFeelPainter along with HotTracksTabs.
    virtual bool CanPaintTab(bool vertical) const;
    virtual bool HotTracksTabs(bool vertical) const;
    virtual int TabBorderWidth(bool vertical) const;
    // Only a colour is given; the painter decides the number and spacing of the lines inside rect.
    virtual void PaintGripLines(TcxCanvas& canvas, const TRect& rect, TColor color) const;
    // Draws just the image for a kind, while PaintIndicatorCell and PaintIndicatorPlainCell draw a
    // whole cell around it.
    virtual void PaintIndicatorImage(TcxCanvas& canvas, const TRect& rect, TcxIndicatorKind kind) const;
    // backgroundColor is used unless the optional callback draws the background; the callback
    // defaults to empty. TcxWinXPLookAndFeelPainter overrides this but not the plain variant.
    virtual void PaintIndicatorCell(TcxCanvas& canvas, const TRect& rect, TcxIndicatorKind kind,
                                    TColor backgroundColor, const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
    virtual void PaintIndicatorPlainCell(TcxCanvas& canvas, const TRect& rect, TcxIndicatorKind kind,
                                         TColor backgroundColor,
                                         const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
    virtual bool ScrollBarFlag() const;
    // Asked per orientation; TcxWinXPLookAndFeelPainter overrides it. A scroll bar's thumb layout
    // should use this rather than a constant.
    virtual int ScrollBarMinThumbLength(bool horizontal) const;
    // state defaults to cxbsNormal. In PaintScrollBarBackground rect comes before horizontal, but
    // in PaintScrollBarPart horizontal comes first, so argument order differs between the two.
    virtual void PaintScrollBarBackground(TcxCanvas& canvas, const TRect& rect, bool horizontal,
                                          TcxButtonState state = cxbsNormal) const;
    // All five style painters override this, so every style draws its own buttons, thumb and page
    // areas.
    virtual void PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                                    TcxButtonState state) const;
    virtual TSize ScrollBarDimensions() const;
    virtual void PaintSizeGrip(TcxCanvas& canvas, const TRect& rect) const;
    // corner is a bare int picking which corner gets the grip; no enum for it is declared here.
    virtual void PaintCornerSizeGrip(TcxCanvas& canvas, const TRect& rect, TColor backgroundColor, int corner) const;
    virtual TSize SmallCloseButtonDimensions() const;
    // hot, pressed and flat are separate bools rather than one state, and a colour is passed in.
    // TcxWinXPLookAndFeelPainter overrides this and repeats the default of the last flag.
    virtual void PaintSmallCloseButton(TcxCanvas& canvas, const TRect& rect, bool hot, bool pressed, bool flat,
                                       TColor color, bool spare = false) const;

    // Navigation buttons and headers, borders, progress bars, tool bars.
    virtual void NavigationButtonLayout(bool isNext, bool withoutCaption, int captionExtentA, int captionExtentB,
                                        TRect& buttonRect, TRect& textRect, TRect& arrowRect) const;
    // arrows: 1 left, 2 right, 3 both.
    virtual void PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text,
                                       TcxNeighbors neighbors, const TcxViewParams& viewParams, int arrows,
                                       int arrowOffset, const TcxDrawBackgroundEvent& onDrawBackground = {}) const;
    // Overridden only by TcxOffice11LookAndFeelPainter.
    virtual void PaintAlternateBorder(TcxCanvas& canvas, const TRect& rect) const;
    // rect is the whole bar and barRect the filled part; solid chooses the fill form.
    // PaintProgressText takes the same solid flag and bar rectangle, so text placement can follow
    // the fill.
    virtual void PaintProgressBar(TcxCanvas& canvas, const TRect& rect, const TRect& barRect,
                                  const TcxViewParams& viewParams, bool solid) const;
    // The arrow and text rectangles come from the caller, matching what NavigationButtonLayout
    // produced for the same isNext.
    virtual void PaintNavigationButtonWithCaption(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect,
                                                  const TRect& textRect, const QString& text, bool isNext,
                                                  TcxButtonState state) const;
    virtual void PaintNavigationArrow(TcxCanvas& canvas, const TRect& rect, bool isNext, TColor color) const;
    virtual void PaintToolBarButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    virtual void PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams,
                                          bool horizontal) const;
    virtual TcxMargins InnerFrameMargins() const;
    // defaultColor defaults to clDefault, and the result depends on both direction and state.
    virtual TColor NavigationButtonCaptionColor(bool isNext, TcxButtonState state,
                                                TColor defaultColor = platform::clDefault) const;
    // All three results are written through the reference arguments. borders holds a width on each
    // side, hasTextArea says whether a caption area exists, and arrowSize is the arrow's size.
    virtual void NavigationButtonMetrics(bool isNext, TcxMargins& borders, bool& hasTextArea,
                                         TSize& arrowSize) const;
    virtual int AuxiliaryBorderWidth() const;
    // Takes a TDateTime from the platform date utilities, which is why this header includes
    // DateUtils.h.
    virtual void PaintClockFace(TcxCanvas& canvas, const TRect& rect, platform::TDateTime time,
                                TColor backgroundColor) const;
    // Hooks for skin painters: editor buttons and two further parts.
    virtual void PaintEditorButton(TcxCanvas& canvas, const TRect& rect, int buttonKind, TcxButtonState state) const;
    // Skin painters override these editor button metrics. No painter declared here overrides them,
    // so every style in this header answers with the base values.
    virtual int EditorButtonCaptionOffset() const;
    virtual TSize EditorButtonDimensions() const;
    virtual TColor EditorButtonCaptionColor(TcxButtonState state) const;
    virtual TColor ContainerBorderColor(bool highlighted) const;
    // The rectangle is taken by non-const reference, so a painter may change the caller's
    // rectangle. The Flat, Office11 and WinXP painters override this; a caller must not assume the
    // rectangle comes back unchanged.
    virtual void PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const;
    // Draws one image from an image list at a point. The list is passed by pointer, which the
    // forward declaration at the top allows.
    virtual void PaintListImage(TcxCanvas& canvas, platform::TCustomImageList* imageList, int imageIndex,
                                TPoint point) const;
    virtual TSize AuxiliaryGlyphDimensions() const;
    virtual void PaintExtraPartA(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    virtual void PaintExtraPartB(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const;
    // Takes the bar rectangle next to the text rectangle, together with vertical, solid and a
    // colour. ProgressTextColorOver(overBar) answers whether text over the filled part is coloured
    // differently.
    virtual void PaintProgressText(TcxCanvas& canvas, bool vertical, bool solid, const QString& text,
                                   const TRect& textRect, bool spare, const TRect& barRect, TColor color) const;
    virtual TcxMargins ProgressTextMargins() const;
    virtual TColor ProgressTextColor() const;
    virtual TColor ProgressTextColorOver(bool overBar) const;

    // Group boxes and panels.
    virtual void PaintGroupBoxContentBackground(TcxCanvas& canvas, const TRect& rect) const;
    // captionPosition is a bare int shared by the group-box caption, frame, border-width,
    // text-colour and tail operations. The same value should be passed to each for one box.
    virtual void PaintGroupBoxCaptionBackground(TcxCanvas& canvas, const TRect& rect, int captionPosition) const;
    virtual void PaintGroupBoxCaptionFrame(TcxCanvas& canvas, const TRect& rect, int captionPosition) const;
    virtual void PaintGroupBoxExpandButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                           bool expanded, TcxRotationAngle rotation) const;
    // borders picks the sides drawn and active switches the frame's active look. All five style
    // painters override this.
    virtual void PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                                    TcxBorders borders) const;
    // caption says whether the box has a caption at all. The returned margins give the width on
    // each side for that caption position.
    virtual TcxMargins GroupBoxBorderWidths(bool caption, int captionPosition) const;
    virtual TColor GroupBoxCaptionTextColor(bool enabled, int captionPosition) const;
    virtual int GroupBoxCaptionTailExtent(int captionPosition) const;
    // Takes the control being painted and two colours. The Office11 and WinXP painters override
    // this, while the B variant for captions is left to the base in every painter here.
    virtual void PaintGroupBoxBackground(TcxCanvas& canvas, platform::TControl* control, const TRect& rect,
                                         TColor color1, TColor color2) const;
    virtual void PaintGroupBoxExtra(TcxCanvas& canvas, const TRect& rect, int captionPosition) const;
    virtual void PaintGroupBoxCaptionBackgroundB(TcxCanvas& canvas, platform::TControl* control, const TRect& rect,
                                                 TColor color1, TColor color2) const;
    virtual void PaintPanelBackground(TcxCanvas& canvas, const TRect& rect) const;
    virtual TcxMargins PanelBorderWidths() const;
    virtual TColor PanelCaptionTextColor() const;

    // Track bars, splitters, gradient areas, pages.
    virtual void TrackBarThumbPaintBounds(TcxCanvas& canvas, TRect& rect, bool horizontal, int shape) const;
    virtual void PaintTrackBarTrack(TcxCanvas& canvas, const TRect& rect, bool horizontal, TColor color) const;
    virtual void PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const;
    // shape: 0 pointing up or left, 1 pointing down or right, 2 rectangular.
    virtual void PaintTrackBarThumb(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, bool horizontal,
                                    int shape, TColor color) const;
    // The outline of a pointed thumb is given as three polylines, one per shade. The Standard,
    // Flat and UltraFlat painters override this, along with the rectangular variant.
    virtual void PaintTrackBarPointedThumbBorder(TcxCanvas& canvas, const std::vector<TPoint>& lightPoints,
                                                 const std::vector<TPoint>& shadowPoints,
                                                 const std::vector<TPoint>& darkPoints) const;
    virtual void PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const;
    // The extent is asked per orientation. TrackBarThumbPaintBounds writes its result back through
    // rect, so it adjusts a rectangle the caller already holds.
    virtual TSize TrackBarThumbDimensions(bool vertical) const;
    virtual TColor TrackBarExtraColor() const;
    virtual int TrackBarExtraValue() const;
    virtual TColor SplitterInnerColor() const;
    // highlighted changes the edge colour. The Flat, UltraFlat and Office11 painters override it,
    // while SplitterInnerColor is overridden only by the Office11 painter.
    virtual TColor SplitterEdgeColor(bool highlighted) const;
    // The splitter, drawn with highlighted and horizontal flags. SplitterDimensions(horizontal)
    // gives its size per orientation; the UltraFlat and Office11 painters override that size.
    virtual void PaintSplitter(TcxCanvas& canvas, const TRect& rect, bool highlighted, bool spare,
                               bool horizontal) const;
    virtual TSize SplitterDimensions(bool horizontal) const;
    virtual TColor GradientAreaColor() const;
    virtual void PaintGradientArea(TcxCanvas& canvas, const TRect& rect) const;
    // PageFrameMargins is the inset between a page's frame and its content. PaintPage takes both
    // rectangles, and fillContent says whether the content area is filled too.
    virtual TcxMargins PageFrameMargins() const;
    virtual void PaintPageWorkspace(TcxCanvas& canvas, const TRect& rect) const;
    virtual void PaintPage(TcxCanvas& canvas, const TRect& pageRect, const TRect& contentRect, bool selected,
                           bool fillContent) const;
    // buttonKind: the calculator's 0 to 27.
    virtual TColor CalculatorButtonTextColor(int buttonKind) const;
    // Overridden by no painter declared here.
    virtual TColor DefaultFaceColorL() const;

protected:
    // Protected, so only this class and its descendants can construct one. Outside code obtains
    // painters through Instance, which keeps one painter per class.
    TcxCustomLookAndFeelPainter() = default;
    // Shared steps the styles call with their own colours.
    void DrawSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending, TColor lightColor, TColor darkColor) const;
    // These shared steps are not virtual, so a style changes their look only through the colours
    // it passes, not by overriding them.
    void DrawPlusMinusCross(TcxCanvas& canvas, const TRect& rect, bool expanded, TColor color) const;
    void DrawGroupChevrons(TcxCanvas& canvas, const TRect& rect, bool expanded, TColor color) const;
    // arrows uses the same encoding as PaintNavigationHeader, 1 left, 2 right and 3 both, which is
    // 1 | 2. Testing a bit answers each side independently.
    void DrawHeaderNavigationArrows(TcxCanvas& canvas, const TRect& rect, int arrows, int arrowOffset) const;
    // The sides of a navigation button that carry a frame (all but the attached one).
    static TcxBorders NavigationButtonSides(bool isNext);
};

// ---- the style painters ---------------------------------------------------------------------

class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
    // TcxStandardLookAndFeelPainter mostly overrides widths and the border, separator, frame and
    // sort-mark drawing. TcxWinXPLookAndFeelPainter derives from it, so anything the themed
    // painter leaves alone comes from here before the base.
    PLATFORM_CLASS(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
    // This Instance hides the base one. TcxStandardLookAndFeelPainter::Instance() and
    // TcxCustomLookAndFeelPainter::Instance() return different painters.
    static const TcxStandardLookAndFeelPainter* Instance();

    TcxLookAndFeelStyle PainterStyle() const override;
    int BorderWidth() const override;
    // The default argument is repeated from the base; keep the two equal, since a call through a
    // base pointer uses the base's default.
    int ButtonBorderWidth(TcxButtonState state = cxbsNormal) const override;
    int ButtonCaptionOffset() const override;
    int ButtonCaptionShift() const override;
    int ExpandButtonExtent() const override;
    bool HotTracksButtons() const override;
    int HeaderBorderWidth() const override;
    int HeaderControlSectionBorderWidth(TcxButtonState state) const override;
    TSize SortMarkDimensions() const override;
    int FooterBorderWidth() const override;
    int FooterCellBorderWidth() const override;
    int FooterCellIndent() const override;
    int TabBorderWidth(bool vertical) const override;
    // The only colour this painter overrides. TcxWinXPLookAndFeelPainter overrides it again.
    TColor DefaultPaleYellowColor() const override;

    void PaintBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const override;
    void PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                           TColor color = platform::clDefault) const override;
    void PaintGroupExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                TcxButtonState state) const override;
    void PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                           TcxBorders borders) const override;
    void PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect, TcxBorders borders,
                                         TcxButtonState state) const override;
    void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const override;
    void PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                   bool active) const override;
    void PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                        bool vertical) const override;
    void PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool vertical) const override;
    void PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) const override;
    // Overridden here, by TcxOffice11LookAndFeelPainter and by TcxWinXPLookAndFeelPainter. The
    // Flat and UltraFlat painters use the base drawing.
    void PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text, TcxNeighbors neighbors,
                               const TcxViewParams& viewParams, int arrows, int arrowOffset,
                               const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams,
                                  bool horizontal) const override;
    void PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                            TcxBorders borders) const override;
    void PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintTrackBarPointedThumbBorder(TcxCanvas& canvas, const std::vector<TPoint>& lightPoints,
                                         const std::vector<TPoint>& shadowPoints,
                                         const std::vector<TPoint>& darkPoints) const override;
    void PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const override;

protected:
    // Protected, so only Instance and derived painters, TcxWinXPLookAndFeelPainter among them,
    // create one.
    TcxStandardLookAndFeelPainter() = default;
};

// TcxFlatLookAndFeelPainter derives straight from the base. Apart from the shared base drawing and
// colours, it shares nothing with TcxStandardLookAndFeelPainter.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
    PLATFORM_CLASS(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
    static const TcxFlatLookAndFeelPainter* Instance();

    TcxLookAndFeelStyle PainterStyle() const override;
    int BorderWidth() const override;
    int ButtonBorderWidth(TcxButtonState state = cxbsNormal) const override;
    int ButtonCaptionOffset() const override;
    int ButtonCaptionShift() const override;
    int ExpandButtonExtent() const override;
    bool HotTracksButtons() const override;
    int HeaderBorderWidth() const override;
    TSize SortMarkDimensions() const override;
    int FooterBorderWidth() const override;
    int FooterCellBorderWidth() const override;
    int FooterCellIndent() const override;
    int TabBorderWidth(bool vertical) const override;
    // Overriding the edge colour gives this style its own splitter edges without overriding
    // PaintSplitter.
    TColor SplitterEdgeColor(bool highlighted) const override;

    void PaintBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const override;
    void PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                           TColor color = platform::clDefault) const override;
    void PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                           TcxBorders borders) const override;
    void PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect, TcxBorders borders,
                                         TcxButtonState state) const override;
    void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const override;
    void PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                   bool active) const override;
    void PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                        bool vertical) const override;
    void PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool vertical) const override;
    void PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) const override;
    void PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams,
                                  bool horizontal) const override;
    // Overridden here but not in TcxStandardLookAndFeelPainter, so the Standard style keeps the
    // base calendar header.
    void PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const override;
    void PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                            TcxBorders borders) const override;
    void PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintTrackBarPointedThumbBorder(TcxCanvas& canvas, const std::vector<TPoint>& lightPoints,
                                         const std::vector<TPoint>& shadowPoints,
                                         const std::vector<TPoint>& darkPoints) const override;
    void PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const override;

protected:
    // Protected, so this painter is reached only through Instance.
    TcxFlatLookAndFeelPainter() = default;
};

// Base of TcxOffice11LookAndFeelPainter, so every drawing this class overrides also applies to
// Office11 unless Office11 overrides it again.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
    PLATFORM_CLASS(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
    static const TcxUltraFlatLookAndFeelPainter* Instance();

    // These four frame and hot colours are introduced here as virtual.
    // TcxOffice11LookAndFeelPainter overrides FlatButtonFrameColor, FlatFrameColor and
    // FlatHotColor, while FlatDarkFrameColor keeps this class's answer in both painters.
    virtual TColor FlatButtonFrameColor(TcxButtonState state) const;
    virtual TColor FlatFrameColor() const;
    virtual TColor FlatDarkFrameColor() const;
    virtual TColor FlatHotColor() const;

    TcxLookAndFeelStyle PainterStyle() const override;
    TColor FrameLineColor() const override;
    int BorderWidth() const override;
    void PaintBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const override;
    int ButtonBorderWidth(TcxButtonState state = cxbsNormal) const override;
    // Overridden again by TcxOffice11LookAndFeelPainter, which also overrides ButtonGlyphColor but
    // not ButtonGlyphState. So Office11 glyph states follow this class.
    TColor ButtonFaceColor(TcxButtonState state) const override;
    TRect ButtonFocusBounds(TcxCanvas& canvas, const TRect& rect) const override;
    // Overridden here without also overriding GroupedButtonPaintBounds, so this style keeps the
    // base paint bounds but its own border widths.
    TcxMargins GroupedButtonBorderWidths(int buttonCount, int buttonIndex) const override;
    int ButtonCaptionOffset() const override;
    int ButtonCaptionShift() const override;
    TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor = platform::clDefault) const override;
    TcxButtonState ButtonGlyphState(TcxButtonState state) const override;
    void PaintGroupedButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, int buttonCount,
                            int buttonIndex, TColor frameColor) const override;
    void PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintButtonOutline(TcxCanvas& canvas, const TRect& rect, bool down, bool hot) const override;
    // Repeats the clDefault default for color; so does TcxOffice11LookAndFeelPainter's override.
    void PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                           TColor color = platform::clDefault) const override;
    int ExpandButtonExtent() const override;
    bool HotTracksButtons() const override;
    void PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintHeaderPlain(TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxNeighbors neighbors,
                          TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                          TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const QString& text,
                          const platform::TFont* font, TColor textColor, TColor backgroundColor,
                          const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                           TcxBorders borders) const override;
    void PaintHeaderControlSectionBorder(TcxCanvas& canvas, const TRect& rect, TcxBorders borders,
                                         TcxButtonState state) const override;
    void PaintHeaderControlSectionContent(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                          TcxButtonState state, TAlignment alignmentHorz,
                                          TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                          const QString& text, const platform::TFont* font, TColor textColor,
                                          TColor backgroundColor) const override;
    void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const override;
    // Overridden again by TcxOffice11LookAndFeelPainter, so the two styles may draw different
    // sides for the same neighbours.
    TcxBorders HeaderDrawnSides(TcxNeighbors neighbors) const override;
    int HeaderBorderWidth() const override;
    TSize SortMarkDimensions() const override;
    // Changes the default item frame sides for this style and, through inheritance, for
    // TcxOffice11LookAndFeelPainter.
    TcxBorders ItemFrameSides() const override;
    int FooterBorderWidth() const override;
    int FooterCellBorderWidth() const override;
    int FooterCellIndent() const override;
    // The only painter here that overrides the footer outline; Office11 inherits it.
    void PaintFooterOutline(TcxCanvas& canvas, const TRect& rect, TcxBorders borders) const override;
    void PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFooterCellBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                   bool active) const override;
    // Changes only the close button's size; the activate and drop-down sizes stay the base ones.
    TSize FilterCloseButtonDimensions() const override;
    void PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                        bool vertical) const override;
    void PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool vertical) const override;
    int TabBorderWidth(bool vertical) const override;
    void PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) const override;
    void PaintNavigationButton(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                               TcxButtonState state) const override;
    void PaintToolBarButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams,
                                  bool horizontal) const override;
    void PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                            TcxBorders borders) const override;
    void PaintTrackBarTrackBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintTrackBarPointedThumbBorder(TcxCanvas& canvas, const std::vector<TPoint>& lightPoints,
                                         const std::vector<TPoint>& shadowPoints,
                                         const std::vector<TPoint>& darkPoints) const override;
    void PaintTrackBarRectThumbBorder(TcxCanvas& canvas, const TRect& rect) const override;
    TColor SplitterEdgeColor(bool highlighted) const override;
    // Overridden again by TcxOffice11LookAndFeelPainter.
    TSize SplitterDimensions(bool horizontal) const override;
    // The only override of PaintPageWorkspace declared here; Office11 inherits it.
    void PaintPageWorkspace(TcxCanvas& canvas, const TRect& rect) const override;

protected:
    // Protected, so derived painters such as TcxOffice11LookAndFeelPainter can construct their
    // base part.
    TcxUltraFlatLookAndFeelPainter() = default;
    // The track-bar borders of this style in one colour.
    virtual TColor TrackBarBorderColor() const;
};

// TcxOffice11LookAndFeelPainter inherits TcxUltraFlatLookAndFeelPainter's widths and drawing and
// overrides mainly colours, headers, buttons and navigation. Any TcxUltraFlatLookAndFeelPainter
// operation not listed below is what this style uses.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
    PLATFORM_CLASS(TcxOffice11LookAndFeelPainter, TcxUltraFlatLookAndFeelPainter)
public:
    // Hides TcxUltraFlatLookAndFeelPainter::Instance; each returns its own painter.
    static const TcxOffice11LookAndFeelPainter* Instance();

    // Four scheme colours introduced as virtual here. Classes derived from this painter can change
    // them without overriding the operations that use them.
    virtual TColor SchemeShadeColor() const;
    virtual TColor SchemeLineColor() const;
    virtual TColor SchemeLightLineColor() const;
    virtual TColor SchemeHeaderColor() const;

    TcxLookAndFeelStyle PainterStyle() const override;
    // Overridden here but not in TcxUltraFlatLookAndFeelPainter, so among these two only this
    // style answers differently from the base.
    bool FollowsVisualTheme() const override;
    TColor HotTrackColor() const override;
    TColor CalendarHeaderColor() const override;
    TColor DefaultFaceColorA() const override;
    TColor DefaultFaceColorK() const override;
    TColor CalendarSelectionColor() const override;
    TColor CalendarSelectionTextColor() const override;
    TColor DefaultShadowColorA() const override;
    TColor DefaultHighlightColorA() const override;
    TColor DefaultTextColorB() const override;
    TColor ItemFaceColor() const override;
    TColor DefaultShadowColorC() const override;
    TColor DefaultFaceColorC() const override;
    TColor DefaultShadowColorD() const override;
    TColor HeaderColor() const override;
    TColor FrameLineColor() const override;
    TColor DefaultFaceColorF() const override;
    TColor DefaultFaceColorI() const override;
    TColor DefaultFaceColorJ() const override;
    TColor DefaultWhiteColorB() const override;
    TColor FooterLineColor() const override;
    TColor SplitterInnerColor() const override;
    TColor FlatHotColor() const override;
    TColor FlatButtonFrameColor(TcxButtonState state) const override;
    TColor FlatFrameColor() const override;

    // Overrides the border drawing but not BorderWidth, which stays
    // TcxUltraFlatLookAndFeelPainter's.
    void PaintBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const override;
    TColor ButtonFaceColor(TcxButtonState state) const override;
    TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor = platform::clDefault) const override;
    void PaintButtonBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                           TColor color = platform::clDefault) const override;
    // Overridden here though TcxUltraFlatLookAndFeelPainter does not override it, so the two
    // styles can order expand-button drawing differently.
    bool ExpandButtonPaintedFirst() const override;
    void PaintSmallExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded, TColor frameColor,
                                TColor fillColor = platform::clDefault) const override;
    int ExpandButtonExtent() const override;
    int SmallExpandButtonExtent() const override;
    TColor CheckBoxFaceColor(TcxButtonState state) const override;
    void PaintHeaderPlain(TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxNeighbors neighbors,
                          TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                          TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const QString& text,
                          const platform::TFont* font, TColor textColor, TColor backgroundColor,
                          const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintHeaderBorder(TcxCanvas& canvas, const TRect& rect, TcxNeighbors neighbors,
                           TcxBorders borders) const override;
    void PaintHeaderControlSection(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                   TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                   TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                                   bool showEndEllipsis, const QString& text, const platform::TFont* font,
                                   TColor textColor, TColor backgroundColor) const override;
    void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const override;
    TcxBorders HeaderDrawnSides(TcxNeighbors neighbors) const override;
    bool HeaderFlagB() const override;
    // Repeats both base defaults, the empty callback and flat set to true; keep them equal to the
    // base's.
    void PaintContentArea(TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxButtonState state,
                          TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                          bool showEndEllipsis, const QString& text, const platform::TFont* font, TColor textColor,
                          TColor backgroundColor, const TcxDrawBackgroundEvent& onDrawBackground = {},
                          bool flat = true) const override;
    void PaintItemBox(TcxCanvas& canvas, const TRect& rect, bool gradient, TcxButtonState state) const override;
    void PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) const override;
    void PaintSizeGrip(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text, TcxNeighbors neighbors,
                               const TcxViewParams& viewParams, int arrows, int arrowOffset,
                               const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintNavigationButton(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                               TcxButtonState state) const override;
    void PaintToolBarButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    // The only override of PaintAlternateBorder among the painters declared here.
    void PaintAlternateBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const override;
    void PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                            TcxBorders borders) const override;
    TColor GroupBoxCaptionTextColor(bool enabled, int captionPosition) const override;
    void PaintGroupBoxBackground(TcxCanvas& canvas, platform::TControl* control, const TRect& rect, TColor color1,
                                 TColor color2) const override;
    TColor SplitterEdgeColor(bool highlighted) const override;
    TSize SplitterDimensions(bool horizontal) const override;
    void PaintGradientArea(TcxCanvas& canvas, const TRect& rect) const override;

protected:
    // Protected, so this painter exists only as the one Instance returns.
    TcxOffice11LookAndFeelPainter() = default;
    // Overrides the protected track-bar border colour of TcxUltraFlatLookAndFeelPainter, so this
    // style's track-bar borders change without overriding the border drawing.
    TColor TrackBarBorderColor() const override;
};

// TcxWinXPLookAndFeelPainter derives from TcxStandardLookAndFeelPainter. Anything it does not
// override is drawn in the Standard style, which therefore also serves as its fallback look.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
    PLATFORM_CLASS(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)
public:
    static const TcxWinXPLookAndFeelPainter* Instance();

    // theme is a handle passed as an integer, and part and state are integers chosen by the
    // caller. The text layout arguments match the header text arguments elsewhere, plus
    // showPrefix.
    virtual void PaintThemeText(TcxCanvas& canvas, std::intptr_t theme, int part, int state, bool spare,
                                const TRect& rect, TAlignment alignmentHorz, TcxAlignmentVert alignmentVert,
                                bool multiLine, bool showEndEllipsis, bool showPrefix, const QString& text,
                                const platform::TFont* font, TColor textColor) const;

    TcxLookAndFeelStyle PainterStyle() const override;
    // Overridden here but not in TcxStandardLookAndFeelPainter, its base.
    bool FollowsVisualTheme() const override;
    TColor FrameLineColor() const override;
    TColor DefaultPaleYellowColor() const override;
    int BorderWidth() const override;
    // Overrides both grouped-button metrics, bounds and border widths, so they stay consistent in
    // this style.
    TRect GroupedButtonPaintBounds(const TRect& rect, int buttonCount, int buttonIndex) const override;
    int ButtonBorderWidth(TcxButtonState state = cxbsNormal) const override;
    TColor ButtonFaceColor(TcxButtonState state) const override;
    TRect ButtonFocusBounds(TcxCanvas& canvas, const TRect& rect) const override;
    TcxMargins GroupedButtonBorderWidths(int buttonCount, int buttonIndex) const override;
    int ButtonCaptionOffset() const override;
    int ButtonCaptionShift() const override;
    TColor ButtonGlyphColor(TcxButtonState state, TColor defaultColor = platform::clDefault) const override;
    bool ExpandButtonPaintedFirst() const override;
    int ExpandButtonExtent() const override;
    int GroupExpandButtonExtent() const override;
    bool HotTracksButtons() const override;
    bool HitTestGroupExpandButton(const TRect& rect, TPoint point) const override;
    int SmallExpandButtonExtent() const override;
    int CheckBoxBorderWidth() const override;
    // Overrides both check-box and radio dimensions, so layout must ask this painter rather than
    // reuse another style's sizes.
    TSize CheckBoxDimensions() const override;
    TSize RadioButtonDimensions() const override;
    int HeaderBorderWidth() const override;
    int HeaderControlSectionBorderWidth(TcxButtonState state) const override;
    TRect HeaderControlSectionContentBounds(const TRect& rect, TcxButtonState state) const override;
    bool HeaderFlagB() const override;
    TSize SortMarkDimensions() const override;
    int FooterBorderWidth() const override;
    int FooterCellBorderWidth() const override;
    int FooterCellIndent() const override;
    bool FooterCellsPaintedFirst() const override;
    TSize FilterActivateButtonDimensions() const override;
    TSize FilterCloseButtonDimensions() const override;
    bool CanPaintTab(bool vertical) const override;
    bool HotTracksTabs(bool vertical) const override;
    int TabBorderWidth(bool vertical) const override;
    // Overridden only here among the painters declared in this header.
    int ScrollBarMinThumbLength(bool horizontal) const override;
    TSize SmallCloseButtonDimensions() const override;
    TcxMargins InnerFrameMargins() const override;
    TColor GroupBoxCaptionTextColor(bool enabled, int captionPosition) const override;

    void PaintArrowButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, TcxArrowDirection direction,
                          bool withBorder = true) const override;
    void PaintArrowButtonFrame(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintSeparator(TcxCanvas& canvas, const TRect& rect, bool vertical) const override;
    // Repeats every default of the base PaintButton, so a call through either type behaves the
    // same.
    void PaintButton(TcxCanvas& canvas, const TRect& rect, const QString& caption, TcxButtonState state,
                     bool drawBorder = true, TColor faceColor = platform::clDefault,
                     TColor textColor = platform::clDefault, bool wordWrap = false,
                     bool isToolButton = false) const override;
    void PaintExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                           TColor color = platform::clDefault) const override;
    void PaintGroupExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded,
                                TcxButtonState state) const override;
    void PaintSmallExpandButton(TcxCanvas& canvas, const TRect& rect, bool expanded, TColor frameColor,
                                TColor fillColor = platform::clDefault) const override;
    void PaintCheckBox(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                       TcxCheckBoxState checkState) const override;
    void PaintCheckBoxFace(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, bool checked,
                           TColor markColor) const override;
    void PaintCheckBoxBorder(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintRadioButton(TcxCanvas& canvas, int x, int y, TcxButtonState state, bool checked,
                          bool highlighted = false, TColor backgroundColor = platform::clDefault,
                          bool focused = false) const override;
    // Overrides the whole header, where other styles override PaintHeaderPlain or
    // PaintHeaderBorder, so header changes made in those methods do not reach this style. The
    // trailing defaults match the base.
    void PaintHeader(TcxCanvas& canvas, const TRect& rect, const TRect& textRect, TcxNeighbors neighbors,
                     TcxBorders borders, TcxButtonState state, TAlignment alignmentHorz,
                     TcxAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const QString& text,
                     const platform::TFont* font, TColor textColor, TColor backgroundColor,
                     const TcxDrawBackgroundEvent& onDrawBackground = {}, bool isRightEnd = false,
                     bool spare = false) const override;
    void PaintInvertedArea(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintHeaderControlSection(TcxCanvas& canvas, const TRect& rect, const TRect& textRect,
                                   TcxNeighbors neighbors, TcxBorders borders, TcxButtonState state,
                                   TAlignment alignmentHorz, TcxAlignmentVert alignmentVert, bool multiLine,
                                   bool showEndEllipsis, const QString& text, const platform::TFont* font,
                                   TColor textColor, TColor backgroundColor) const override;
    void PaintSortMark(TcxCanvas& canvas, const TRect& rect, bool ascending) const override;
    void PaintItemBox(TcxCanvas& canvas, const TRect& rect, bool gradient, TcxButtonState state) const override;
    void PaintFooterCell(TcxCanvas& canvas, const TRect& rect, TAlignment alignmentHorz,
                         TcxAlignmentVert alignmentVert, bool multiLine, const QString& text,
                         const platform::TFont* font, TColor textColor, TColor backgroundColor,
                         const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintFooterBorder(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintFilterCloseButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintFilterDropDownButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state,
                                   bool active) const override;
    void PaintTab(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, const QString& text,
                  TcxButtonState state, bool vertical, const platform::TFont* font, TColor textColor,
                  TColor backgroundColor, bool showPrefix = false) const override;
    void PaintTabBorder(TcxCanvas& canvas, const TRect& rect, TcxBorder side, TcxBorders borders,
                        bool vertical) const override;
    void PaintTabPane(TcxCanvas& canvas, const TRect& rect, TcxBorders borders, bool vertical) const override;
    // Overrides PaintIndicatorCell but not PaintIndicatorPlainCell, so the plain variant keeps the
    // base drawing here.
    void PaintIndicatorCell(TcxCanvas& canvas, const TRect& rect, TcxIndicatorKind kind, TColor backgroundColor,
                            const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintScrollBarPart(TcxCanvas& canvas, bool horizontal, const TRect& rect, TcxScrollBarPart part,
                            TcxButtonState state) const override;
    void PaintSizeGrip(TcxCanvas& canvas, const TRect& rect) const override;
    void PaintSmallCloseButton(TcxCanvas& canvas, const TRect& rect, bool hot, bool pressed, bool flat,
                               TColor color, bool spare = false) const override;
    void PaintNavigationButton(TcxCanvas& canvas, const TRect& rect, const TRect& arrowRect, bool isNext,
                               TcxButtonState state) const override;
    void PaintNavigationHeader(TcxCanvas& canvas, const TRect& rect, const QString& text, TcxNeighbors neighbors,
                               const TcxViewParams& viewParams, int arrows, int arrowOffset,
                               const TcxDrawBackgroundEvent& onDrawBackground = {}) const override;
    void PaintProgressBar(TcxCanvas& canvas, const TRect& rect, const TRect& barRect,
                          const TcxViewParams& viewParams, bool solid) const override;
    void PaintToolBarButton(TcxCanvas& canvas, const TRect& rect, TcxButtonState state) const override;
    void PaintSplitterWithBorders(TcxCanvas& canvas, const TRect& rect, const TcxViewParams& viewParams,
                                  bool horizontal) const override;
    void PaintCalendarHeader(TcxCanvas& canvas, TRect& rect) const override;
    void PaintGroupBoxFrame(TcxCanvas& canvas, const TRect& rect, bool active, bool spare,
                            TcxBorders borders) const override;
    void PaintGroupBoxBackground(TcxCanvas& canvas, platform::TControl* control, const TRect& rect, TColor color1,
                                 TColor color2) const override;
    // Overrides the thumb bounds along with track and thumb drawing. The thumb drawn and the
    // bounds the caller receives both come from this class.
    void TrackBarThumbPaintBounds(TcxCanvas& canvas, TRect& rect, bool horizontal, int shape) const override;
    void PaintTrackBarTrack(TcxCanvas& canvas, const TRect& rect, bool horizontal, TColor color) const override;
    void PaintTrackBarThumb(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, bool horizontal, int shape,
                            TColor color) const override;
    void PaintSplitter(TcxCanvas& canvas, const TRect& rect, bool highlighted, bool spare,
                       bool horizontal) const override;

protected:
    // Protected, so only Instance creates this painter.
    TcxWinXPLookAndFeelPainter() = default;
};

// ---- named (skin) painters ------------------------------------------------------------------

// Told when the registered skin painters change.
class IcxSkinPainterWatcher {
public:
    // A virtual destructor, so a watcher can be deleted through this interface.
    virtual ~IcxSkinPainterWatcher() = default;
    // Called on each registered watcher when the registry changes. A watcher that is destroyed
    // must be removed with RemoveSkinListener first, because the registry keeps only its raw
    // pointer.
    virtual void SkinPaintersChanged() = 0;
};

// One registry entry. The name is matched without regard to letter case, and Painter is nullptr
// until set.
struct TcxExtendedStylePainterEntry {
    QString Name;
    TcxCustomLookAndFeelPainterClass Painter = nullptr;
};

// Keeps named painter entries and the watchers to notify. Neither vector owns what it points to:
// painters are class references, and watchers are raw pointers that must be removed before they
// are destroyed.
class TcxExtendedStylePainters : public platform::TObject {
public:
    // Converts the vector size to int; valid indexes for PainterEntryAt are 0 to Count() minus 1.
    int Count() const { return int(m_entries.size()); }
    // The index of the first entry named so (letter case ignored), or -1.
    int FindPainterEntry(const QString& name, const TcxExtendedStylePainterEntry** entry = nullptr) const;
    // Returns true and writes painter when a name is found. When no name matches, the bool is
    // false; callers should test it before using painter.
    bool PainterByName(const QString& name, TcxCustomLookAndFeelPainterClass& painter) const;
    // Uses std::vector::at, so an index outside 0 to Count() minus 1 throws std::out_of_range. A
    // negative index becomes a huge size_t and throws the same way.
    const TcxExtendedStylePainterEntry& PainterEntryAt(int index) const { return m_entries.at(size_t(index)); }
    // Skins this system ships register nothing; a skin package would add itself here, and the
    // listeners hear of every change.
    void Register(const QString& name, TcxCustomLookAndFeelPainterClass painter);
    // Removes the entry registered under that name. Changed is private, and per the comment on
    // Register, listeners hear of each change.
    void Unregister(const QString& name);
    // Stores the raw pointer only. HasSkinListener can be used to avoid adding the same watcher
    // twice.
    void AddSkinListener(IcxSkinPainterWatcher* listener);
    void RemoveSkinListener(IcxSkinPainterWatcher* listener);
    bool HasSkinListener(IcxSkinPainterWatcher* listener) const;

private:
    // Private: only the registry's own changes notify watchers.
    void Changed();
    std::vector<TcxExtendedStylePainterEntry> m_entries;
    // Raw pointers not owned by the registry.
    std::vector<IcxSkinPainterWatcher*> m_listeners;
};

// The registry; nullptr outside the unit's lifetime.
TcxExtendedStylePainters* ExtendedStylePainters();

// ---- shared glyphs --------------------------------------------------------------------------

// Radio-button glyphs for every kind, state and flag, generated from the system's radio cell in
// the system colours.
class TcxRadioButtonImageList : public platform::TObject {
public:
    // Constructed and destroyed out of line. The images are reached through
    // SharedRadioButtonImages, so one list serves all painters.
    TcxRadioButtonImageList();
    ~TcxRadioButtonImageList() override;
    TSize GlyphSize() const { return m_glyphSize; }
    // Not const: drawing goes through the shared list object. The arguments are the ones
    // RadioGlyphKey combines into a glyph key. For example, lfUltraFlat (2), cxbsHot (2), checked,
    // not focused, not highlighted gives 2 + 16 + 4 - 1 = 21.
    void Draw(TcxCanvas& canvas, int x, int y, TColor backgroundColor, TcxLookAndFeelKind kind,
              TcxButtonState state, bool checked, bool highlighted, bool focused);
    // Public, so the shared list can be told to start over when its glyphs must be remade.
    void Reset();
    // With four states, two check values, four kinds and two flags, the keys run from 0 to 4 + 24
    // + 4 + 32 + 64 - 1 = 127, which is 128 glyphs.
    int ImageCount() const { return int(m_images.size()); }

    // Pattern codes of a glyph pixel.
    enum { pcOutside = 0, pcOuterLight = 1, pcOuterDark = 2, pcInnerLight = 3, pcInnerDark = 4, pcBody = 5, pcDot = 6 };
    // The pattern is stored row by row, so the index is y * width + x. With a 12-pixel-wide glyph,
    // x = 3 and y = 2 read entry 27. operator[] does no bounds check, so x and y must lie inside
    // GlyphSize.
    int PatternCode(int x, int y) const { return m_pattern[size_t(y * m_glyphSize.cx + x)]; }

private:
    void Prepare();
    void BuildPattern();
    // A QImage used as a mask over the glyph area.
    QImage m_mask;  // opaque where the glyph shows
    TSize m_glyphSize;
    // In glyph coordinates, not canvas ones; Draw's x and y give the glyph's position.
    TRect m_dotRect;  // in glyph coordinates
    // One pattern code per glyph pixel, row-major, sized to the glyph's width times height.
    std::vector<int> m_pattern;
    std::vector<QImage> m_images;
};

// Glyph key: state + 8 * kind + 4 * checked + 32 * focused + 64 * highlighted - 1; the default
// state counts as normal.
int RadioGlyphKey(TcxLookAndFeelKind kind, TcxButtonState state, bool checked, bool focused, bool highlighted);

// The process-wide radio glyph list shared by every painter.
TcxRadioButtonImageList* SharedRadioButtonImages();
// Sets the pixels of the two 8-by-8 checker bitmaps of scroll-bar page areas (0 normal, 1 pressed).
void RepaintCheckerBrushes();
// pressed picks bitmap 1, otherwise bitmap 0. Per the comment above, RepaintCheckerBrushes sets
// the pixels of both bitmaps.
const platform::TBitmap* CheckerBrushBitmap(bool pressed);
// The six 8-by-9 indicator images, image kind - 1 for an indicator kind; nullptr when missing.
const QImage* IndicatorImage(TcxIndicatorKind kind);
// Process-wide and separate from any painter's CheckBoxDimensions.
TSize SharedCheckBoxSize();

// Start-up: the registry, indicator images, checker brushes, the palette notifier, check-box size.
platform::TUnitInitialization cxLookAndFeelPaintersUnit();

}  // namespace cx
