/*
 * Holds the drawing state of a single-line text editor and paints it. CopyFrom copies every text
 * field from another text view info, and MoveBy shifts the text rectangle with the base bounds.
 * PaintCore paints the base frame, then optionally fills the text area with the highlight colour,
 * then draws the text through DrawTextEngine with the selection colours. TextBaseline turns the
 * vertical alignment flags and the font metrics into a baseline position.
 */
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "controls/core/cxDrawTextUtils.h"

#include <QFontMetrics>

#include <algorithm>

namespace cx {

void TcxCustomTextEditViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomEditViewInfo::CopyFrom(viewInfo);
    const auto* text = dynamic_cast<const TcxCustomTextEditViewInfo*>(&viewInfo);
    if (!text) return;
    Text = text->Text;
    TextRect = text->TextRect;
    TextFlags = text->TextFlags;
    MaxLineCount = text->MaxLineCount;
    SelStart = text->SelStart;
    SelLength = text->SelLength;
    SelTextColor = text->SelTextColor;
    SelBackgroundColor = text->SelBackgroundColor;
    EditingStyle = text->EditingStyle;
    InnerEditShowsText = text->InnerEditShowsText;
    SelectionBar = text->SelectionBar;
    ComboBoxStyle = text->ComboBoxStyle;
}

int TcxCustomTextEditViewInfo::NativeBorderMode() const
{
    if (!ComboBoxStyle) return 0;
    // Plain editors return 0. Combo-style editors return 2 when the list is fixed or cannot be
    // edited, and 1 when the text can be typed.
    return EditingStyle == TcxEditEditingStyle::esFixedList || EditingStyle == TcxEditEditingStyle::esNoEdit ? 2 : 1;
}

void TcxCustomTextEditViewInfo::MoveBy(int dx, int dy)
{
    TcxCustomEditViewInfo::MoveBy(dx, dy);
    TextRect.Offset(dx, dy);
}

void TcxCustomTextEditViewInfo::PaintCore(TcxCanvas& canvas)
{
    TcxCustomEditViewInfo::PaintCore(canvas);
    if (SelectionBar) canvas.FillRectangleWithColor(TextRect, platform::clHighlight);
    // The text is drawn here only for a painted copy, or when the inner edit is hidden or does not
    // show the text itself; otherwise painting it here would draw the text twice.
    if (PaintsCopy || !InnerEditVisible || !InnerEditShowsText) PaintText(canvas);
}

void TcxCustomTextEditViewInfo::PaintText(TcxCanvas& canvas)
{
    if (Text.isEmpty() || TextRect.IsEmpty()) return;
    // A range starting past the text highlights nothing; one running past its end is cut there.
    const int size = int(Text.size());
    const int start = std::clamp(SelStart, 0, size);
    // Example: with "hello" (size 5), SelStart 3 and SelLength 10 give start 3 and length 2.
    // SelStart 7 gives start 5 and length 0, and a zero or negative SelLength also gives 0.
    const int length = SelStart > size || SelLength <= 0 ? 0 : std::min(SelLength, size - start);
    // The engine takes plain colours: system colours are resolved here.
    const platform::TColor color = platform::ColorToRGB(SelectionBar ? platform::clHighlightText : TextColor);
    TRect rect = TextRect;
    DrawTextEngine(*canvas.DeviceContext(), Text, rect, 1.0, color, 0, 0, std::max(0, MaxLineCount),
                   platform::ColorToRGB(SelTextColor), platform::ColorToRGB(SelBackgroundColor), Font, length, start,
                   TextFlags);
}

int TcxCustomTextEditViewInfo::TextBaseline() const
{
    const QFontMetrics metrics(Font ? Font->ToQFont() : QFont());
    switch (TextFlags & cxtfVertAlignMask) {
    case cxtfAlignBottom: return TextRect.Bottom - metrics.descent() + 1;
    // Example: Top 10, Height 20, font height 14 and ascent 11 give 10 + (20 - 14) / 2 + 11 + 1 =
    // 25.
    case cxtfAlignVCenter: return TextRect.Top + (TextRect.Height() - metrics.height()) / 2 + metrics.ascent() + 1;
    default: return TextRect.Top + metrics.ascent() + 1;
    }
}

}  // namespace cx
