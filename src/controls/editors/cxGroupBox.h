// The group box: frames child controls under a caption that sits on any of 13 places (each edge at
// its start, centre or end, or centred in the box); captions on the left and right edges are drawn
// turned. A panel style makes it a panel with an indented, optionally wrapped caption instead.
// The button group and radio group (cxRadioGroup.h) derive from it.
#pragma once

#include "controls/edit/cxEdit.h"
#include "controls/edit/cxTextEdit_ViewInfo.h"

#include "platform/DialogKeys.h"

#include <memory>

namespace cx {

enum TcxCaptionAlignment {
    alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight,
    alLeftTop, alLeftCenter, alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};
enum TcxGroupBoxCaptionSide { gcsTop, gcsBottom, gcsLeft, gcsRight, gcsNone };

TcxGroupBoxCaptionSide CaptionSideOf(TcxCaptionAlignment alignment);
// Where the text sits inside its rectangle (cxAlign* flags).
unsigned CaptionAlignmentFlags(TcxCaptionAlignment alignment);
// The caption's rectangle in a framed box of `size` for a caption of `caption` (its width along
// the text, its height across it; a turned caption's strip is as wide as the text is high),
// `shadow` pixels kept free right and bottom. Empty without a caption.
TRect FrameCaptionRect(TcxCaptionAlignment alignment, TSize size, TSize caption, int shadow = 0);
// The frame in a box of `size`: the caption side moves in by half the caption's height (none
// without a caption or for a centred caption).
TRect GroupBoxFrameRect(TcxCaptionAlignment alignment, TSize size, int captionHeight);

enum TcxPanelOffice11BackgroundKind { pobkGradient, pobkOffice11Color, pobkStyleColor };

class TcxCustomGroupBox;

// The panel look of a group box.
class TcxPanelStyle : public platform::TPersistent {
    PLATFORM_CLASS(TcxPanelStyle, platform::TPersistent)
public:
    explicit TcxPanelStyle(TcxCustomGroupBox* owner) : m_owner(owner) {}
    // Copies all but BorderWidth.
    void Assign(const platform::TPersistent* source) override;

    bool Active() const { return m_active; }
    void SetActive(bool value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    // Below 2 is kept as 2.
    int CaptionIndent() const { return m_captionIndent; }
    void SetCaptionIndent(int value);
    TcxPanelOffice11BackgroundKind OfficeBackgroundKind() const { return m_officeBackgroundKind; }
    void SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);

private:
    void Changed(bool always = false);

    TcxCustomGroupBox* m_owner;
    bool m_active = false;
    int m_borderWidth = 0;
    int m_captionIndent = 2;
    TcxPanelOffice11BackgroundKind m_officeBackgroundKind = pobkOffice11Color;
    bool m_wordWrap = false;
};

// A group box painted without a control (a host's cell): the background only.
class TcxGroupBoxViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxGroupBoxViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxGroupBoxViewInfo() = default;
    void PaintCore(TcxCanvas& canvas) override;
};

class TcxGroupBoxViewData : public TcxCustomEditViewData {
    PLATFORM_CLASS(TcxGroupBoxViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    // Never hot or focused.
    TcxContainerState CalculateContainerState(const TRect& bounds, const TPoint& p, int button,
                                              platform::TShiftState shift) override;
};

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
public:
    class TClass : public TcxCustomEditProperties::TClass {
    public:
        using TcxCustomEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override { return TcxGroupBoxViewData::StaticClass(); }
        TcxCustomEditViewInfoClass ViewInfoClass() const override { return TcxGroupBoxViewInfo::StaticClass(); }
    };
    PLATFORM_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
public:
    using TcxCustomEditProperties::TcxCustomEditProperties;
};

using TcxGroupBoxDrawEvent =
    std::function<void(platform::TObject* sender, TcxCanvas& canvas, const TRect& rect, bool& handled)>;
// The whole box drawn by the handler (on the box's Canvas) when it sets handled.
using TcxGroupBoxPaintEvent = std::function<void(platform::TObject* sender, bool& handled)>;

class TcxCustomGroupBox : public TcxCustomEdit {
    PLATFORM_CLASS(TcxCustomGroupBox, TcxCustomEdit)
public:
    ~TcxCustomGroupBox() override;

    TcxCaptionAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TcxCaptionAlignment value);
    TcxPanelStyle& PanelStyle() { return *m_panelStyle; }
    // Lays out again after a caption or panel change.
    void RefreshPanelLayout();

    // What painting and the children's place read.
    TRect CaptionRect();
    TRect FrameRect();
    // Client margins: the frame, and the caption's band on its side.
    TRect ContentExtent();

    // The style's border style in force: the ultra-flat and Office 11 frames are single lines.
    TcxContainerBorderStyle FrameBorderStyle();
    // The style's BorderColor; the ultra-flat and Office 11 looks' own colour, by Enabled.
    TColor FrameBorderColor();
    // The shadow's width right and bottom (0 without one).
    int ShadowWidth();

    TcxGroupBoxPaintEvent OnDrawGroupBox;
    // The caption and background drawn by the handler instead, when it sets handled.
    TcxGroupBoxDrawEvent OnDrawGroupBoxCaption;
    TcxGroupBoxDrawEvent OnDrawGroupBoxBackground;

    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomGroupBoxProperties::StaticClass();
    }
    bool IsAutoSizing() const override { return false; }
    bool DrawsOwnBorder() override { return false; }
    bool DefaultsToParentColor() const override { return true; }
    bool HasStandardChildren() const override { return true; }
    bool TakesFocus() const override { return false; }
    // The frame look only with a caption on the top or left edge; never with native style.
    bool ShowsShadow() override;

protected:
    explicit TcxCustomGroupBox(QWidget* parent = nullptr, bool inPlace = false);

    void InitializeEdit() override;
    bool FocusOnClickAllowed() const override { return false; }
    void AlignControls(TRect& rect) override;
    void WndProc(TMessage& message) override;
    void Paint() override;
    // The caption's accelerator focuses the first child that takes the focus.
    virtual bool SelectFirstChild();
    TSize CaptionSize();

private:
    bool NativeLook();
    TRect PanelCaptionBounds();
    void PaintBoxBackground(TcxCanvas& canvas);
    void PaintPlainBackground(TcxCanvas& canvas);
    void PaintThemedFrameBackground(TcxCanvas& canvas);
    void PaintThemedPanelBackground(TcxCanvas& canvas);
    void PaintBoxFrame(TcxCanvas& canvas, const TRect& rect);
    void PaintCaption(TcxCanvas& canvas, const TRect& rect);

    TcxCaptionAlignment m_alignment = alTopLeft;
    std::unique_ptr<TcxPanelStyle> m_panelStyle;
};

class TcxGroupBox : public TcxCustomGroupBox {
    PLATFORM_CLASS(TcxGroupBox, TcxCustomGroupBox)
protected:
    using TcxCustomGroupBox::TcxCustomGroupBox;
};

}  // namespace cx
