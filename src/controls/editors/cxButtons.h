// The push button: owner-drawn by the look-and-feel painters, with per-state colours, a glyph,
// three kinds (plain, drop-down, and split with an arrow part), speed-button groups and a
// drop-down menu.
//
//   TcxButtonGlyph      a strip of up to four images (up, disabled, down, exclusive) or an image
//                       of an image list; each state's image is rendered once into a cache shared
//                       by every button, one list per image size
//   TcxButtonColors     ten colours; an unassigned one falls back (Hot -> Normal -> Default)
//   TcxSpeedButtonOptions  GroupIndex, AllowAllUp, CanBeFocused, Down, Flat, Transparent
//   TcxButton           the control
//   TcxButtonActionLink the glyph shows the action's image
#pragma once

#include "controls/core/cxLookAndFeels.h"
#include "controls/edit/cxEdit.h"

#include "platform/ActnList.h"
#include "platform/ButtonCtrls.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace cx {

class TcxButton;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };
enum TcxButtonPaintStyle { bpsDefault, bpsCaption, bpsGlyph };
enum TPopupAlignment { paLeft, paRight, paCenter };

// ---- glyph cache ----------------------------------------------------------------------------

// Rendered glyph images of one size; freed slots are reused.
class TcxGlyphList {
public:
    TcxGlyphList(int width, int height) : m_width(width), m_height(height) {}
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The slot the image went to.
    int StoreImage(std::unique_ptr<platform::TBitmap> image);
    void ReleaseImage(int index);
    int UsedCount() const { return m_usedCount; }
    int SlotCount() const { return int(m_images.size()); }
    const platform::TBitmap* Image(int index) const;

private:
    int m_width, m_height;
    std::vector<std::unique_ptr<platform::TBitmap>> m_images;
    std::vector<bool> m_used;
    int m_usedCount = 0;
};

// The process's glyph lists, one per size; made by the first button glyph and gone with the last.
class TcxGlyphCache {
public:
    // The list of that size, made when there is none.
    TcxGlyphList* ListForSize(int width, int height);
    // A list that holds no used image is freed.
    void ReleaseList(TcxGlyphList* list);
    bool IsEmpty() const { return m_lists.empty(); }
    int ListCount() const { return int(m_lists.size()); }

    // The shared cache; nullptr while no button glyph exists.
    static TcxGlyphCache* Instance();

private:
    std::vector<std::unique_ptr<TcxGlyphList>> m_lists;
};

// Glyph columns of a strip: up, disabled, down, exclusive.
enum TcxGlyphColumn { gcUp = 0, gcDisabled = 1, gcDown = 2, gcExclusive = 3 };
// The column a painter state shows: pressed shows the down column only with three or more images.
int GlyphColumnOfState(TcxButtonState state, int numGlyphs);
// The image count of a strip: width div height when the width is a multiple of the height and
// that is below 5, else 1.
int NumGlyphsOfBitmap(const platform::TBitmap& bitmap);

// Where glyph and caption go in a button's content rectangle.
struct TcxButtonContentLayout {
    TPoint GlyphPos;
    TRect TextRect;
};
// Centres glyph and text across the layout axis and places them along it: with Margin -1 the
// pair is centred (Spacing -1 splits the free space in three); a Margin keeps that distance from
// the edge (Spacing -1 then centres the text in what is left).
TcxButtonContentLayout LayoutButtonContent(const TRect& client, TSize glyph, TSize text, TButtonLayout layout,
                                           int margin, int spacing);

class TcxButtonGlyph {
public:
    explicit TcxButtonGlyph(std::function<void()> onChange = {});
    ~TcxButtonGlyph();
    TcxButtonGlyph(const TcxButtonGlyph&) = delete;
    TcxButtonGlyph& operator=(const TcxButtonGlyph&) = delete;

    const platform::TBitmap& Glyph() const { return *m_glyph; }
    // Copies the bitmap and sets NumGlyphs from its shape.
    void SetGlyph(const platform::TBitmap* value);
    int NumGlyphs() const { return m_numGlyphs; }
    // Clamped to 1..4.
    void SetNumGlyphs(int value);
    platform::TCustomImageList* Images() const { return m_images; }
    void SetImages(platform::TCustomImageList* value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);

    bool HasImage() const;
    // One image's size; (0, 0) without an image.
    TSize CellSize() const;
    // The cached image for the state, rendered on first use; nullptr without an image.
    const platform::TBitmap* ImageForState(TcxButtonState state);
    // Drops the rendered images.
    void ReleaseImages();
    // Whether the column's image is rendered now.
    bool Rendered(int column) const { return m_indexes[size_t(column)] >= 0; }

private:
    void Changed();
    std::unique_ptr<platform::TBitmap> Render(int column) const;

    std::function<void()> m_onChange;
    std::unique_ptr<platform::TBitmap> m_glyph;
    int m_numGlyphs = 1;
    platform::TCustomImageList* m_images = nullptr;
    int m_imageIndex = -1;
    std::array<int, 4> m_indexes{-1, -1, -1, -1};
    TcxGlyphList* m_list = nullptr;
};

// ---- colours and speed-button options -------------------------------------------------------

enum TcxButtonAssignedColor {
    cxbcDefault, cxbcDefaultText, cxbcDisabled, cxbcDisabledText, cxbcHot, cxbcHotText, cxbcNormal,
    cxbcNormalText, cxbcPressed, cxbcPressedText
};

class TcxButtonColors : public platform::TPersistent {
    PLATFORM_CLASS(TcxButtonColors, platform::TPersistent)
public:
    explicit TcxButtonColors(TcxButton* owner = nullptr) : m_owner(owner) { m_colors.fill(platform::clDefault); }
    void Assign(const platform::TPersistent* source) override;
    TColor Color(TcxButtonAssignedColor index) const { return m_colors[size_t(index)]; }
    // clNone or clDefault unassigns.
    void SetColor(TcxButtonAssignedColor index, TColor value);
    bool Assigned(TcxButtonAssignedColor index) const { return m_assigned & (1u << index); }
    unsigned AssignedColors() const { return m_assigned; }
    // The colour a state shows: its own, else Normal, which falls back to Default.
    TColor ColorForState(TcxButtonState state) const;
    TColor TextColorForState(TcxButtonState state) const;

private:
    TColor Resolve(TcxButtonAssignedColor own, TcxButtonAssignedColor normal, TcxButtonAssignedColor base) const;

    TcxButton* m_owner;
    std::array<TColor, 10> m_colors{};
    unsigned m_assigned = 0;
};

class TcxSpeedButtonOptions : public platform::TPersistent {
    PLATFORM_CLASS(TcxSpeedButtonOptions, platform::TPersistent)
public:
    explicit TcxSpeedButtonOptions(TcxButton* owner) : m_owner(owner) {}
    void Assign(const platform::TPersistent* source) override;
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);
    bool CanBeFocused() const { return m_canBeFocused; }
    void SetCanBeFocused(bool value);
    bool Down() const;
    // Without a group Down stays false; the last down button of a group stays down unless
    // AllowAllUp.
    void SetDown(bool value);
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);

    // Takes over a group member's CanBeFocused, AllowAllUp, Flat and Transparent, and goes up
    // when both are down.
    void FollowGroupMember(const TcxSpeedButtonOptions& member);

private:
    void Broadcast();
    TcxButton* m_owner;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    bool m_canBeFocused = true;
    bool m_flat = false;
    bool m_transparent = false;
    bool m_locked = false;
};

// Where a drop-down menu of `menuHeight` opens for a button at `buttonOnScreen`: below it at the
// left edge, the right edge or the middle by alignment; above it when it would pass the bottom
// of the work area. `menuAlignment` is what the menu aligns to that point.
struct TcxDropDownMenuPlace {
    TPoint Point;
    int MenuAlignment;
};
TcxDropDownMenuPlace DropDownMenuPlace(const TRect& buttonOnScreen, TPopupAlignment alignment, int menuHeight,
                                       const TRect& workArea);

// ---- the button -----------------------------------------------------------------------------

using TcxButtonDropDownMenuPopupEvent =
    std::function<void(platform::TObject* sender, platform::TPopupMenu*& menu, bool& handled)>;
using TcxButtonGetDrawParamsEvent =
    std::function<void(platform::TObject* sender, TcxButtonState state, platform::TFont& font, TColor& color)>;

class TcxButton : public platform::TButtonControl {
    PLATFORM_CLASS(TcxButton, platform::TButtonControl)
public:
    explicit TcxButton(QWidget* parent = nullptr);
    ~TcxButton() override;

    TcxButtonKind Kind() const { return m_kind; }
    void SetKind(TcxButtonKind value);
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return m_margin; }
    // Below -1 is ignored.
    void SetMargin(int value);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value);
    TcxButtonPaintStyle PaintStyle() const { return m_paintStyle; }
    void SetPaintStyle(TcxButtonPaintStyle value);
    TPopupAlignment PopupAlignment() const { return m_popupAlignment; }
    void SetPopupAlignment(TPopupAlignment value) { m_popupAlignment = value; }
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    TcxButtonColors& Colors() { return *m_colors; }
    TcxButtonGlyph& Glyph() { return *m_glyph; }
    TcxSpeedButtonOptions& SpeedButtonOptions() { return *m_options; }
    TcxLookAndFeel& LookAndFeel() { return *m_lookAndFeel; }
    platform::TPopupMenu* DropDownMenu() const { return m_dropDownMenu; }
    void SetDropDownMenu(platform::TPopupMenu* menu);
    bool Down() const { return m_options->Down(); }
    void SetDown(bool value) { m_options->SetDown(value); }
    // A latching button is checked while down.
    bool Checked() const override { return Down(); }
    void SetChecked(bool value) override { SetDown(value); }

    bool IsSpeedButton() const { return m_options->GroupIndex() != 0 || !m_options->CanBeFocused(); }
    bool MenuOpen() const { return m_state & kMenuOpen; }
    bool MouseOver() const { return m_state & kMouseOver; }
    // The arrow part of a split button, the whole client for a drop-down button, else empty.
    TRect DropDownPartRect() const;
    // The painter state the button shows now.
    TcxButtonState PaintState() const;
    // The skin painter, else the look-and-feel's; the Office 2003 painter is not used for buttons.
    TcxCustomLookAndFeelPainterClass ButtonPainter() const;
    // A caption's width plus three "R", the height of "Wg" by 14 / 8.
    TSize OptimalSize();
    // The size is always the optimal size: a new caption or font sizes the button again.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    void SetBounds(int left, int top, int width, int height) override;
    // Posts the request that opens the drop-down menu, unless it is open or closing.
    void OpenDropDownMenu();
    bool CanFocus() const override;
    // Paints the button into a canvas at its client origin (what Paint does).
    void PaintTo(TcxCanvas& canvas);

    // A speed button of the parent changed: the others of its group follow.
    void GroupMemberChanged(TcxButton* sender);
    // The options changed: focus policy and look follow.
    void SpeedButtonOptionsChanged();

    TcxButtonDropDownMenuPopupEvent OnDropDownMenuPopup;
    TcxButtonGetDrawParamsEvent OnGetDrawParams;

protected:
    virtual void DoDropDownMenuPopup(platform::TPopupMenu*& menu, bool& handled);
    void Paint() override;
    void Click() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void KeyUp(std::uint16_t& key, platform::TShiftState shift) override;
    void WndProc(TMessage& message) override;
    // Enter with the focus elsewhere clicks the default button.
    bool TakeWindowDialogKey(const TMessage& message) override;
    void Notification(platform::TComponent* component, platform::TOperation operation) override;
    std::unique_ptr<platform::TControlActionLink> CreateActionLink() override;
    // Also the glyph shows the action's image (of its action list's Images).
    void ActionChange(platform::TObject* sender, bool checkDefaults) override;
    void UpdateAction(platform::TBasicAction* action) override;

private:
    enum : unsigned {
        kMouseOver = 2, kMainPressed = 4, kDropDownPressed = 8, kMenuOpen = 16, kAccelClick = 32
    };
    void SetStateBit(unsigned bit, bool on);
    void ClassifyPress(TPoint p);
    void ShowDropDownMenu();
    void DropDownMenuClosed();
    void MouseEntered(bool inside);
    void PaintFace(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, TColor face, TColor text);
    void TakeActionImage(const platform::TObject* action);

    bool m_autoSize = false;
    TcxButtonKind m_kind = cxbkStandard;
    TButtonLayout m_layout = blGlyphLeft;
    TPopupAlignment m_popupAlignment = paLeft;
    TcxButtonPaintStyle m_paintStyle = bpsDefault;
    int m_spacing = 4;
    int m_margin = -1;
    bool m_default = false;
    bool m_menuClosing = false;
    bool m_keyPressed = false;
    unsigned m_state = 0;
    std::unique_ptr<TcxButtonColors> m_colors;
    std::unique_ptr<TcxButtonGlyph> m_glyph;
    std::unique_ptr<TcxSpeedButtonOptions> m_options;
    std::unique_ptr<TcxLookAndFeel> m_lookAndFeel;
    platform::TPopupMenu* m_dropDownMenu = nullptr;
};

// The glyph's image index follows the action's; when the link goes with the button staying, the
// glyph no longer shows an action image.
class TcxButtonActionLink : public platform::TButtonActionLink {
    PLATFORM_CLASS(TcxButtonActionLink, platform::TButtonActionLink)
public:
    explicit TcxButtonActionLink(TcxButton* client) : platform::TButtonActionLink(client), m_cxButton(client) {}
    ~TcxButtonActionLink() override;
    void SetImageIndex(const int& value) override;

private:
    TcxButton* m_cxButton;
};

}  // namespace cx
