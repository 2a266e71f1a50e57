// What a text editor paints itself: the text, where the line edit does not show it (an in-place
// copy, a hidden line edit, the list styles), laid out by the text engine with a highlighted range.
#pragma once

#include "controls/edit/cxEdit_ViewInfo.h"
#include "controls/edit/cxTextEdit_Text.h"

#include <QString>

namespace cx {

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
    PLATFORM_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
public:
    TcxCustomTextEditViewInfo() = default;

    QString Text;  // echo and case applied
    TRect TextRect;
    unsigned TextFlags = 0;  // the text engine's flags
    int MaxLineCount = 1;
    int SelStart = 0;
    int SelLength = 0;
    platform::TColor SelTextColor = platform::clHighlightText;
    platform::TColor SelBackgroundColor = platform::clHighlight;
    TcxEditEditingStyle EditingStyle = TcxEditEditingStyle::esEdit;
    bool InnerEditShowsText = true;
    bool SelectionBar = false;  // the whole content drawn as a selected bar
    bool ComboBoxStyle = false;  // drawn as a combo box

    // The text in the text rectangle, with its highlighted range; nothing for an empty text.
    virtual void PaintText(TcxCanvas& canvas);
    // Where the first row's baseline lies, in the view info's coordinates.
    int TextBaseline() const;

    void CopyFrom(const TcxContainerViewInfo& viewInfo) override;
    void MoveBy(int dx, int dy) override;
    void PaintCore(TcxCanvas& canvas) override;
    int NativeBorderMode() const override;
    // Over a text that does not fit its rectangle the hint is the text.
    bool HintAt(const TPoint& p, QString& text, TRect& rect) const override;
};

}  // namespace cx
