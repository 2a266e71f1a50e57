/*
 * Implements a push button with a glyph, a caption, two drop-down kinds and speed-button grouping.
 * Glyph pictures are rendered once per state column into a process-wide cache of lists keyed by
 * cell size; the cache lives while any TcxButtonGlyph does. Speed-button options spread each
 * change to sibling buttons with the same group index, and each sibling adopts the settings under
 * a lock so nothing echoes back. The drop-down menu is opened by a posted message, and its closing
 * comes back as a second posted message. Painting picks a painter, resolves colours per state,
 * paints the face, lays out the glyph and caption, then paints the arrow part and the focus
 * rectangle.
 */
#include "controls/editors/cxButtons.h"

#include "controls/core/cxControls.h"
#include "controls/core/dxThemeConsts.h"
#include "controls/core/dxUxTheme.h"
#include "controls/edit/cxEditPaintUtils.h"

#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace cx {

using namespace platform;

namespace {

// The split button's arrow part, and what the main part gives up to it.
constexpr int kArrowPartWidth = 15, kArrowPartOverlap = 13;

// Posted-message kinds: WndProc tells them apart by comparing the message's Kind pointer with
// these objects, so only these two instances are recognised.
const TMessageKind kDropDownMenuOpen(0x8065, "open the push button's drop-down menu");
const TMessageKind kDropDownMenuClosed(0x8066, "the push button's drop-down menu closed");

// The number of live TcxButtonGlyph objects. The first glyph creates the cache and the last one
// destroys it if it is empty.
int& GlyphCount()
{
    static int count = 0;
    return count;
}

// Owner of the shared glyph cache; TcxGlyphCache::Instance hands out its raw pointer, which is
// null while no cache exists.
std::unique_ptr<TcxGlyphCache>& CacheSlot()
{
    static std::unique_ptr<TcxGlyphCache> cache;
    return cache;
}

}  // namespace

// ---- glyph cache ----------------------------------------------------------------------------

int TcxGlyphList::StoreImage(std::unique_ptr<TBitmap> image)
{
    // Reuses the first free slot, else appends one. Example: used = {true, false, true} gives
    // index 1; {true, true} appends and gives index 2.
    const auto free = std::find(m_used.begin(), m_used.end(), false);
    int index = int(free - m_used.begin());
    if (free == m_used.end()) {
        m_images.push_back(std::move(image));
        m_used.push_back(true);
    } else {
        m_images[size_t(index)] = std::move(image);
        m_used[size_t(index)] = true;
    }
    ++m_usedCount;
    return index;
}

// An index that is out of range or already free is ignored, so a double release cannot drive the
// used count below the real number. The bitmap stays in its slot until StoreImage overwrites it.
void TcxGlyphList::ReleaseImage(int index)
{
    if (index < 0 || index >= SlotCount() || !m_used[size_t(index)]) return;
    m_used[size_t(index)] = false;
    --m_usedCount;
}

// Null only for an index outside the slots.
const TBitmap* TcxGlyphList::Image(int index) const
{
    return index >= 0 && index < SlotCount() ? m_images[size_t(index)].get() : nullptr;
}

// Searches the newest lists first; a cell size with no list gets a new one appended and returned.
TcxGlyphList* TcxGlyphCache::ListForSize(int width, int height)
{
    for (auto it = m_lists.rbegin(); it != m_lists.rend(); ++it)
        if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
    m_lists.push_back(std::make_unique<TcxGlyphList>(width, height));
    return m_lists.back().get();
}

// Only a list with no used image is removed. Erasing destroys it, so the caller must drop its
// pointer, as ReleaseImages does.
void TcxGlyphCache::ReleaseList(TcxGlyphList* list)
{
    if (!list || list->UsedCount() > 0) return;
    m_lists.erase(std::remove_if(m_lists.begin(), m_lists.end(), [list](const auto& l) { return l.get() == list; }),
                  m_lists.end());
}

TcxGlyphCache* TcxGlyphCache::Instance() { return CacheSlot().get(); }

// ---- glyph ----------------------------------------------------------------------------------

int GlyphColumnOfState(TcxButtonState state, int numGlyphs)
{
    // A pressed button uses the down column only when the bitmap has at least three cells; hot,
    // default and normal all show the up column.
    switch (state) {
    case cxbsPressed: return numGlyphs >= 3 ? gcDown : gcUp;
    case cxbsDisabled: return gcDisabled;
    default: return gcUp;
    }
}

// Counts square cells laid side by side. 64 x 16 gives 4; 80 x 16 would give 5, which is out of
// range, so 1; 50 x 16 does not divide evenly, so 1; a zero height gives 1.
int NumGlyphsOfBitmap(const TBitmap& bitmap)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    if (h <= 0 || w % h != 0) return 1;
    const int n = w / h;
    return n >= 1 && n < 5 ? n : 1;
}

TcxButtonGlyph::TcxButtonGlyph(std::function<void()> onChange)
    : m_onChange(std::move(onChange)), m_glyph(std::make_unique<TBitmap>())
{
    // The post-increment compares the count from before this glyph, so only the first live glyph
    // creates the cache, and only when none exists.
    if (GlyphCount()++ == 0 && !CacheSlot()) CacheSlot() = std::make_unique<TcxGlyphCache>();
}

TcxButtonGlyph::~TcxButtonGlyph()
{
    ReleaseImages();
    // Images are released first so the cache can be empty. If other lists still hold images, the
    // cache is kept; ImageForState recreates it if it is gone.
    if (--GlyphCount() == 0 && CacheSlot() && CacheSlot()->IsEmpty()) CacheSlot().reset();
}

// Dropping the rendered images makes the next ImageForState render again from the current
// settings; the callback then lets the owner repaint.
void TcxButtonGlyph::Changed()
{
    ReleaseImages();
    if (m_onChange) m_onChange();
}

// A null value resets to an empty bitmap. The glyph count is derived from the new bitmap, which
// overrides any earlier SetNumGlyphs.
void TcxButtonGlyph::SetGlyph(const TBitmap* value)
{
    if (value)
        m_glyph->Assign(value);
    else
        m_glyph = std::make_unique<TBitmap>();
    m_numGlyphs = value ? NumGlyphsOfBitmap(*value) : 1;
    Changed();
}

void TcxButtonGlyph::SetNumGlyphs(int value)
{
    // Out-of-range counts are clamped, e.g. 0 becomes 1 and 7 becomes 4.
    value = std::clamp(value, 1, 4);
    if (value == m_numGlyphs) return;
    m_numGlyphs = value;
    Changed();
}

void TcxButtonGlyph::SetImages(TCustomImageList* value)
{
    if (value == m_images) return;
    m_images = value;
    // The image list only matters while there is no bitmap glyph, so only then does a change drop
    // the rendered images.
    if (m_glyph->Empty() && m_imageIndex >= 0) Changed();
}

void TcxButtonGlyph::SetImageIndex(int value)
{
    if (value == m_imageIndex) return;
    m_imageIndex = value;
    if (m_glyph->Empty() && m_images) Changed();
}

bool TcxButtonGlyph::HasImage() const
{
    // A bitmap glyph wins. Otherwise the image list needs an index inside its range.
    return !m_glyph->Empty() || (m_images && m_imageIndex >= 0 && m_imageIndex < m_images->Count());
}

TSize TcxButtonGlyph::CellSize() const
{
    if (!HasImage()) return {0, 0};
    // The cell is one slice of the strip: a 64 x 16 bitmap with 4 glyphs gives 16 x 16.
    if (!m_glyph->Empty()) return {m_glyph->Width() / m_numGlyphs, m_glyph->Height()};
    return {m_images->Width(), m_images->Height()};
}

// Frees each state's slot and resets it to -1, then offers the list back to the cache. Clearing
// m_list lets the next render choose a list for the new cell size.
void TcxButtonGlyph::ReleaseImages()
{
    if (!m_list) return;
    for (int& index : m_indexes) {
        m_list->ReleaseImage(index);
        index = -1;
    }
    if (TcxGlyphCache* cache = TcxGlyphCache::Instance()) cache->ReleaseList(m_list);
    m_list = nullptr;
}

std::unique_ptr<TBitmap> TcxButtonGlyph::Render(int column) const
{
    // Renders one state column at cell size into a bitmap that carries its own transparency key. A
    // column beyond the bitmap's cells falls back to the first cell.
    const TSize size = CellSize();
    // An image-list picture is cut out by the key colour: in a 32-bit cell the picture's opaque
    // pixels would make the whole cell count as one with alpha, and the key's would tint the face.
    const TPixelFormat format = m_glyph->Empty() ? TPixelFormat::pf24bit : TPixelFormat::pf32bit;
    auto work = std::make_unique<TBitmap>(size.cx, size.cy, format);
    TcxCanvas canvas(&work->Canvas());
    if (!m_glyph->Empty()) {
        const TColor transparent = m_glyph->TransparentColor();
        const int cell = column < m_numGlyphs ? column : 0;
        work->Canvas().CopyRect({0, 0, size.cx, size.cy}, m_glyph->Canvas(), Bounds(cell * size.cx, 0, size.cx, size.cy));
        if (column == gcDisabled && m_numGlyphs == 1) {
            // One image only: its disabled look is its shape in the shadow colour.
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    if (work->Canvas().Pixel(x, y) != transparent) work->Canvas().SetPixel(x, y, clBtnShadow);
        }
        // The copy keeps the source's transparent colour as its key, so pixels left untouched stay
        // see-through.
        work->SetTransparentColor(transparent);
    } else {
        // The cell is first filled with a key colour that then becomes the transparency key.
        // Passing enabled as false for the disabled column lets the image list draw its own
        // disabled look.
        constexpr TColor kKey = TColor(0xFF00FF);
        FillRectWithColor(canvas, {0, 0, size.cx, size.cy}, kKey);
        PaintImageListGlyph(canvas, *m_images, m_imageIndex, column != gcDisabled, clNone, {0, 0, size.cx, size.cy});
        work->SetTransparentColor(kKey);
    }
    work->SetTransparent(true);
    return work;
}

// Renders each state column at most once; later calls return the stored bitmap until Changed or
// destruction releases it. The returned pointer belongs to the cache list.
const TBitmap* TcxButtonGlyph::ImageForState(TcxButtonState state)
{
    if (!HasImage()) return nullptr;
    const int column = GlyphColumnOfState(state, m_numGlyphs);
    if (!m_list) {
        // The cache may have been destroyed when the last glyph went, so it is recreated here if
        // missing.
        if (!CacheSlot()) CacheSlot() = std::make_unique<TcxGlyphCache>();
        const TSize size = CellSize();
        m_list = CacheSlot()->ListForSize(size.cx, size.cy);
    }
    // A reference into m_indexes, so storing the render also records its slot for this column.
    int& index = m_indexes[size_t(column)];
    if (index < 0) index = m_list->StoreImage(Render(column));
    return m_list->Image(index);
}

// Places the glyph and text along one axis (x for left and right layouts, y for top and bottom)
// and centres them on the other. A margin or spacing of -1 means automatic.
TcxButtonContentLayout LayoutButtonContent(const TRect& client, TSize glyph, TSize text, TButtonLayout layout,
                                           int margin, int spacing)
{
    const int W = client.Width(), H = client.Height();
    // With no glyph or no text, there is no gap between them.
    if (glyph.cx == 0 || text.cx == 0) spacing = 0;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    TPoint g, t;
    int size, gs, ts;
    if (horizontal) {
        g.Y = (H - glyph.cy) / 2;
        // Text is centred one pixel higher than the glyph: with H = 25, a glyph 16 high sits at 4,
        // and text 13 high at (25 - 13 - 1) / 2 = 5.
        t.Y = (H - text.cy - 1) / 2;
        size = W, gs = glyph.cx, ts = text.cx;
    } else {
        g.X = (W - glyph.cx) / 2;
        t.X = (W - text.cx) / 2;
        size = H, gs = glyph.cy, ts = text.cy;
    }
    if (margin == -1) {
        if (spacing == -1) {
            // Both automatic: the free space is split into thirds. With width 75, glyph 16 and
            // text 40: (75 - 16 - 40) / 3 = 6, so the glyph sits at 6 and the text at 6 + 16 + 6 =
            // 28.
            margin = spacing = (size - gs - ts) / 3;
        } else {
            // Margin automatic: the glyph, spacing and text are centred as one block.
            margin = (size - gs - spacing - ts) / 2;
        }
    } else if (spacing == -1) {
        // Spacing automatic: half of what remains after the margin and both parts.
        spacing = (size - margin - gs - ts) / 2;
    }
    // These references pick the coordinate that runs along the layout axis, so one set of formulas
    // serves both orientations.
    int& gAlong = horizontal ? g.X : g.Y;
    int& tAlong = horizontal ? t.X : t.Y;
    if (layout == blGlyphLeft || layout == blGlyphTop) {
        gAlong = margin;
        tAlong = margin + gs + spacing;
    } else {
        // Glyph after the text: with width 75, margin 6, spacing 6, glyph 16 and text 40, the
        // glyph sits at 53 and the text at 53 - 6 - 40 = 7.
        gAlong = size - margin - gs;
        tAlong = gAlong - spacing - ts;
    }
    // Results are offset back into client coordinates; the text rectangle keeps the measured text
    // size.
    return {{client.Left + g.X, client.Top + g.Y}, Bounds(client.Left + t.X, client.Top + t.Y, text.cx, text.cy)};
}

// ---- colours --------------------------------------------------------------------------------

void TcxButtonColors::Assign(const TPersistent* source)
{
    // Any other source goes to the base class. Copying the colours and their assigned mask
    // together keeps the two consistent.
    const auto* other = dynamic_cast<const TcxButtonColors*>(source);
    if (!other) return TPersistent::Assign(source);
    m_colors = other->m_colors;
    m_assigned = other->m_assigned;
    if (m_owner) m_owner->Invalidate();
}

void TcxButtonColors::SetColor(TcxButtonAssignedColor index, TColor value)
{
    // clNone and clDefault both clear the entry: it stores clDefault and drops its bit in the mask
    // (one bit per colour index). The owner repaints even when nothing changed.
    if (value == clNone || value == clDefault) {
        m_colors[size_t(index)] = clDefault;
        m_assigned &= ~(1u << index);
    } else if (value != m_colors[size_t(index)]) {
        m_colors[size_t(index)] = value;
        m_assigned |= 1u << index;
    }
    if (m_owner) m_owner->Invalidate();
}

// Fallback chain: the state's own colour, then the normal colour (for states other than normal),
// then the base. Example: hot with only normal assigned gives the normal colour.
TColor TcxButtonColors::Resolve(TcxButtonAssignedColor own, TcxButtonAssignedColor normal,
                                TcxButtonAssignedColor base) const
{
    if (Assigned(own)) return Color(own);
    if (own != normal && Assigned(normal)) return Color(normal);
    return Color(base);
}

TColor TcxButtonColors::ColorForState(TcxButtonState state) const
{
    // The table is indexed by the state value, so it relies on the states being ordered default,
    // normal, hot, pressed, disabled. The default state reads its own entry directly, which is
    // clDefault when unassigned.
    static constexpr TcxButtonAssignedColor kOwn[] = {cxbcDefault, cxbcNormal, cxbcHot, cxbcPressed, cxbcDisabled};
    const TcxButtonAssignedColor own = kOwn[state];
    return own == cxbcDefault ? Color(cxbcDefault) : Resolve(own, cxbcNormal, cxbcDefault);
}

TColor TcxButtonColors::TextColorForState(TcxButtonState state) const
{
    static constexpr TcxButtonAssignedColor kOwn[] = {cxbcDefaultText, cxbcNormalText, cxbcHotText,
                                                      cxbcPressedText, cxbcDisabledText};
    const TcxButtonAssignedColor own = kOwn[state];
    // A clDefault result here is replaced by the painter's glyph colour in PaintTo.
    return own == cxbcDefaultText ? Color(cxbcDefaultText) : Resolve(own, cxbcNormalText, cxbcDefaultText);
}

// ---- speed-button options -------------------------------------------------------------------

void TcxSpeedButtonOptions::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxSpeedButtonOptions*>(source);
    if (!other) return TPersistent::Assign(source);
    {
        // The group hears the settings once they are all taken: told one by one, a member of the
        // group (the source itself, say) would take the half-assigned ones.
        const QScopedValueRollback lock(m_locked, true);
        // The group index is set first because SetDown forces false outside a group. The lock also
        // lets Down go false even when AllowAllUp is off.
        SetGroupIndex(other->m_groupIndex);
        SetAllowAllUp(other->m_allowAllUp);
        SetCanBeFocused(other->m_canBeFocused);
        SetDown(other->m_down);
        SetFlat(other->m_flat);
        SetTransparent(other->m_transparent);
    }
    // One broadcast after the lock is released spreads the complete settings to the group.
    Broadcast();
}

// Being down only counts inside a group; m_down may still hold a stale value until SetGroupIndex
// clears it.
bool TcxSpeedButtonOptions::Down() const { return m_down && m_groupIndex != 0; }

void TcxSpeedButtonOptions::SetDown(bool value)
{
    if (m_groupIndex == 0) value = false;
    if (value == m_down) return;
    // The last down button of a group stays down unless the group allows all up.
    if (!value && !m_allowAllUp && !m_locked) return;
    m_down = value;
    // A button that goes down tells its group, and a down member then releases itself in
    // FollowGroupMember, which keeps one down button per group.
    if (value) Broadcast();
    if (m_owner) m_owner->Invalidate();
}

void TcxSpeedButtonOptions::SetGroupIndex(int value)
{
    if (value == m_groupIndex) return;
    m_groupIndex = value;
    // Joining a group spreads this button's settings; leaving it clears the down state and only
    // repaints.
    if (value != 0) {
        Broadcast();
    } else {
        m_down = false;
        if (m_owner) m_owner->Invalidate();
    }
}

void TcxSpeedButtonOptions::SetAllowAllUp(bool value)
{
    if (value == m_allowAllUp) return;
    m_allowAllUp = value;
    Broadcast();
}

void TcxSpeedButtonOptions::SetCanBeFocused(bool value)
{
    if (value == m_canBeFocused) return;
    m_canBeFocused = value;
    Broadcast();
    // Focusability also changes the focus policy and opacity, which the owner recomputes.
    if (m_owner) m_owner->SpeedButtonOptionsChanged();
}

void TcxSpeedButtonOptions::SetFlat(bool value)
{
    if (value == m_flat) return;
    m_flat = value;
    Broadcast();
    if (m_owner) m_owner->Invalidate();
}

void TcxSpeedButtonOptions::SetTransparent(bool value)
{
    if (value == m_transparent) return;
    m_transparent = value;
    Broadcast();
    if (m_owner) m_owner->SpeedButtonOptionsChanged();
}

// Does nothing while locked, for a button outside any group, or without a parent. Each TcxButton
// sibling is told; each one checks the group index itself.
void TcxSpeedButtonOptions::Broadcast()
{
    if (m_locked || !m_owner || m_groupIndex == 0 || !m_owner->Parent()) return;
    TControl* parent = m_owner->Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* button = dynamic_cast<TcxButton*>(parent->Controls(i)); button && button != m_owner)
            button->GroupMemberChanged(m_owner);
}

// Adopts the sender's shared settings under the lock, so these setters neither broadcast back nor
// are stopped by the AllowAllUp rule when releasing.
void TcxSpeedButtonOptions::FollowGroupMember(const TcxSpeedButtonOptions& member)
{
    if (m_groupIndex == 0 || member.m_groupIndex != m_groupIndex) return;
    const QScopedValueRollback lock(m_locked, true);
    SetCanBeFocused(member.m_canBeFocused);
    SetAllowAllUp(member.m_allowAllUp);
    SetFlat(member.m_flat);
    SetTransparent(member.m_transparent);
    // When both are down, this one gives way to the member that just changed.
    if (member.m_down && m_down) SetDown(false);
}

// By default the menu opens below the button's left edge; right and centre alignment move the x. A
// menu that would pass the work area's bottom flips above: with the button at 700 to 725 and a
// menu 200 high, y becomes 725 - 200 - 25 - 2 = 498, so the menu ends two pixels above the button.
TcxDropDownMenuPlace DropDownMenuPlace(const TRect& button, TPopupAlignment alignment, int menuHeight,
                                       const TRect& workArea)
{
    TPoint p{button.Left, button.Bottom};
    if (alignment == paRight) p.X = button.Right;
    if (alignment == paCenter) p.X = button.Left + button.Width() / 2;
    if (p.Y + menuHeight > workArea.Bottom) p.Y -= menuHeight + button.Height() + 2;
    int menuAlignment = 0;
    // A point at or left of the work area's left edge gets alignment value 1; a point inside keeps
    // the requested alignment; one at or beyond the right edge gets 0.
    if (workArea.Left >= p.X)
        menuAlignment = 1;
    else if (p.X < workArea.Right)
        menuAlignment = int(alignment);
    return {p, menuAlignment};
}

// ---- the button -----------------------------------------------------------------------------

TcxButton::TcxButton(QWidget* parent)
    : TButtonControl(parent),
      m_colors(std::make_unique<TcxButtonColors>(this)),
      m_glyph(std::make_unique<TcxButtonGlyph>([this] { Invalidate(); })),
      m_options(std::make_unique<TcxSpeedButtonOptions>(this)),
      m_lookAndFeel(std::make_unique<TcxLookAndFeel>(this))
{
    // Any look-and-feel change just repaints.
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); };
    SetControlStyle(ControlStyle() | csOpaque);
    SetTabStop(true);
    // Default size 75 x 25; with AutoSize on, SetBounds replaces it with the optimal size.
    SetBounds(Left(), Top(), 75, 25);
}

TcxButton::~TcxButton() = default;

void TcxButton::SetKind(TcxButtonKind value)
{
    if (value == m_kind) return;
    m_kind = value;
    Invalidate();
}

void TcxButton::SetLayout(TButtonLayout value)
{
    if (value == m_layout) return;
    m_layout = value;
    Invalidate();
}

void TcxButton::SetMargin(int value)
{
    // Values below -1 are ignored; -1 means an automatic margin, as in LayoutButtonContent.
    if (value < -1 || value == m_margin) return;
    m_margin = value;
    Invalidate();
}

void TcxButton::SetSpacing(int value)
{
    if (value == m_spacing) return;
    m_spacing = value;
    Invalidate();
}

void TcxButton::SetPaintStyle(TcxButtonPaintStyle value)
{
    if (value == m_paintStyle) return;
    m_paintStyle = value;
    Invalidate();
}

void TcxButton::SetDefault(bool value)
{
    if (value == m_default) return;
    m_default = value;
    Invalidate();
}

void TcxButton::SetDropDownMenu(TPopupMenu* menu)
{
    if (menu == m_dropDownMenu) return;
    // With a free notification registered, Notification clears the pointer when the menu is
    // destroyed.
    if (m_dropDownMenu) m_dropDownMenu->RemoveFreeNotification(this);
    m_dropDownMenu = menu;
    if (menu) menu->FreeNotification(this);
}

void TcxButton::Notification(TComponent* component, TOperation operation)
{
    TButtonControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == m_dropDownMenu) m_dropDownMenu = nullptr;
}

// At design time a button can be focused even when its options forbid it.
bool TcxButton::CanFocus() const { return TButtonControl::CanFocus() && (m_options->CanBeFocused() || Designing()); }

void TcxButton::SpeedButtonOptionsChanged()
{
    // A button that cannot take the focus is never reached by Tab either.
    setFocusPolicy(m_options->CanBeFocused() && TabStop() ? Qt::TabFocus : Qt::NoFocus);
    // A transparent button stops painting opaquely, so its parent shows through.
    SetOpaque(!m_options->Transparent());
    Invalidate();
}

void TcxButton::GroupMemberChanged(TcxButton* sender)
{
    // Only speed buttons follow their group.
    if (!IsSpeedButton()) return;
    const bool wasDown = Down();
    m_options->FollowGroupMember(sender->SpeedButtonOptions());
    // A button released by its group member no longer offers its action as checked.
    if (wasDown && !Down())
        if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
    Invalidate();
}

// ---- action ---------------------------------------------------------------------------------

std::unique_ptr<TControlActionLink> TcxButton::CreateActionLink() { return std::make_unique<TcxButtonActionLink>(this); }

// The action path and the update path both refresh the glyph's image list and index. An action
// that is not a TCustomAction clears them.
void TcxButton::ActionChange(TObject* sender, bool checkDefaults)
{
    TButtonControl::ActionChange(sender, checkDefaults);
    TakeActionImage(sender);
}

void TcxButton::UpdateAction(TBasicAction* action)
{
    TButtonControl::UpdateAction(action);
    TakeActionImage(action);
}

void TcxButton::TakeActionImage(const TObject* action)
{
    const auto* custom = dynamic_cast<const TCustomAction*>(action);
    m_glyph->SetImages(custom ? custom->Images() : nullptr);
    m_glyph->SetImageIndex(custom ? custom->ImageIndex() : -1);
}

TcxButtonActionLink::~TcxButtonActionLink()
{
    // A button that goes takes its glyph along; one that stays shows no action image.
    if (Client()->Destroying()) return;
    m_cxButton->Glyph().SetImages(nullptr);
    m_cxButton->Glyph().SetImageIndex(-1);
}

void TcxButtonActionLink::SetImageIndex(const int& value)
{
    // The glyph follows the action's image index only while the index is linked.
    TButtonActionLink::SetImageIndex(value);
    if (IsImageIndexLinked()) m_cxButton->Glyph().SetImageIndex(value);
}

// Repaints only when the bit actually changes.
void TcxButton::SetStateBit(unsigned bit, bool on)
{
    const unsigned state = on ? m_state | bit : m_state & ~bit;
    if (state == m_state) return;
    m_state = state;
    Invalidate();
}

// The drop-down kind reacts anywhere in the button, the split kind only in its rightmost 15
// pixels. Other kinds get an empty rectangle, so no press counts as a drop-down press.
TRect TcxButton::DropDownPartRect() const
{
    switch (m_kind) {
    case cxbkDropDown: return ClientRect();
    case cxbkDropDownButton: return {Width() - kArrowPartWidth, 0, Width(), Height()};
    default: return {};
    }
}

void TcxButton::ClassifyPress(TPoint p)
{
    // Exactly one of the two press bits is set for each left press.
    const bool dropDown = m_kind != cxbkStandard && DropDownPartRect().Contains(p);
    SetStateBit(kDropDownPressed, dropDown);
    SetStateBit(kMainPressed, !dropDown);
}

// A skin painter wins. The Office11 style is replaced for buttons by the themed painter when the
// native theme applies, else by the standard one.
TcxCustomLookAndFeelPainterClass TcxButton::ButtonPainter() const
{
    if (m_lookAndFeel->SkinPainter()) return m_lookAndFeel->SkinPainter();
    const TcxCustomLookAndFeelPainterClass painter = m_lookAndFeel->Painter();
    if (painter->PainterStyle() != lfsOffice11) return painter;
    return NativeThemeApplies(true, totButton) ? TcxWinXPLookAndFeelPainter::Instance()
                                               : TcxStandardLookAndFeelPainter::Instance();
}

// Precedence: disabled, then pressed, then hot, then default, then normal.
TcxButtonState TcxButton::PaintState() const
{
    if (!Enabled()) return cxbsDisabled;
    // Pressed means the main part is held with the mouse over it, Space is held, the menu of a
    // drop-down kind is open, or a speed button is down.
    const bool pressed = ((m_state & kMainPressed) && (m_state & kMouseOver)) || m_keyPressed ||
                         (m_kind == cxbkDropDown && MenuOpen()) || Down();
    if (pressed) return cxbsPressed;
    if ((m_state & kMouseOver) && ButtonPainter()->HotTracksButtons()) return cxbsHot;
    // Focus, or being the default button, shows the default state only on a button that can take
    // the focus.
    if ((Focused() || m_default) && CanFocus()) return cxbsDefault;
    return cxbsNormal;
}

TSize TcxButton::OptimalSize()
{
    TcxCanvas canvas(&Canvas());
    canvas.AssignFont(Font());
    QString caption = Caption();
    // Removes each & not followed by another &, so "&File" becomes "File" and "&&" becomes "&". An
    // empty caption is measured as a space.
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (caption.isEmpty()) caption = QStringLiteral(" ");
    // Adds three widths of "R" around the caption; the height is the text height times 14 / 8,
    // e.g. 16 gives 28.
    return {canvas.WidthOfText(caption) + 3 * canvas.WidthOfText(QStringLiteral("R")),
            canvas.HeightOfText(QStringLiteral("Wg")) * 14 / 8};
}

void TcxButton::SetAutoSize(bool value)
{
    if (value == m_autoSize) return;
    m_autoSize = value;
    // Turning AutoSize on refits the button at once through SetBounds.
    if (m_autoSize) SetBounds(Left(), Top(), Width(), Height());
}

void TcxButton::SetBounds(int left, int top, int width, int height)
{
    // With AutoSize on, any requested size is replaced, so only the position can be set.
    if (m_autoSize) {
        const TSize optimal = OptimalSize();
        width = optimal.cx;
        height = optimal.cy;
    }
    TButtonControl::SetBounds(left, top, width, height);
}

// ---- mouse and keys -------------------------------------------------------------------------

void TcxButton::MouseEntered(bool inside) { SetStateBit(kMouseOver, inside && Enabled()); }

void TcxButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Focus is taken before the base handler runs; a button that cannot take the focus keeps focus
    // where it is.
    if (button == TMouseButton::mbLeft && CanFocus() && !Focused()) SetFocus();
    TButtonControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    ClassifyPress({x, y});
    MouseEntered(ClientRect().Contains({x, y}));
    // The split kind opens its menu on the press itself, not on release.
    if (m_kind == cxbkDropDownButton && (m_state & kDropDownPressed)) OpenDropDownMenu();
    Invalidate();
}

void TcxButton::MouseMove(TShiftState shift, int x, int y)
{
    TButtonControl::MouseMove(shift, x, y);
    MouseEntered(ClientRect().Contains({x, y}));
}

void TcxButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The press bits are read before the base handler runs and before they are cleared below,
    // since the toggle decision depends on them.
    const bool main = m_state & kMainPressed, dropDown = m_state & kDropDownPressed;
    const bool over = ClientRect().Contains({x, y});
    // Only buttons that cannot take the focus toggle and click here, when released over the button
    // after a main press (or any press on the drop-down kind).
    const bool toggles = button == TMouseButton::mbLeft && !m_options->CanBeFocused() && over &&
                         (main || (m_kind == cxbkDropDown && dropDown));
    TButtonControl::MouseUp(button, shift, x, y);
    if (button == TMouseButton::mbLeft) {
        SetStateBit(kMainPressed, false);
        SetStateBit(kDropDownPressed, false);
    }
    if (toggles) {
        if (m_options->GroupIndex() != 0) SetDown(!Down());
        Click();
    }
    MouseEntered(over);
    // With no menu open, the guard against reopening from the closing press is dropped.
    if (!MenuOpen()) m_menuClosing = false;
    Invalidate();
}

void TcxButton::Click()
{
    // An accelerator click does not toggle, and neither does a click that began on the arrow part.
    const bool fromAccelerator = m_state & kAccelClick;
    const bool mainPart = (m_state & kMainPressed) || !(m_state & kDropDownPressed);
    if (m_options->CanBeFocused() && mainPart && !fromAccelerator && m_options->GroupIndex() != 0)
        SetDown(!Down());
    // The drop-down kind never clicks; it opens its menu instead.
    if (m_kind == cxbkDropDown) return OpenDropDownMenu();
    // A press in the arrow part opened the menu; it is no click.
    if (m_kind == cxbkDropDownButton && (m_state & kDropDownPressed)) return;
    TButtonControl::Click();
}

void TcxButton::KeyDown(std::uint16_t& key, TShiftState shift)
{
    TButtonControl::KeyDown(key, shift);
    // Alt or Shift with Up or Down opens the split button's menu; clearing the key keeps it from
    // going further.
    if (m_kind == cxbkDropDownButton && (key == VK_UP || key == VK_DOWN) && (shift & (ssAlt | ssShift))) {
        if (!MenuOpen()) OpenDropDownMenu();
        key = 0;
        return;
    }
    // Space shows the pressed look until KeyUp, which clicks.
    if (key == VK_SPACE && !m_keyPressed) {
        m_keyPressed = true;
        Invalidate();
    }
}

void TcxButton::KeyUp(std::uint16_t& key, TShiftState shift)
{
    TButtonControl::KeyUp(key, shift);
    if (key == VK_SPACE && m_keyPressed) {
        m_keyPressed = false;
        Invalidate();
        Click();
    }
}

namespace {
bool IsPlainEnter(const TMessage& message)
{
    // Enter with no Shift, Alt or Ctrl.
    return message.WParam == VK_RETURN && !(KeyDataToShiftState(message.LParam) & (ssShift | ssAlt | ssCtrl));
}
}  // namespace

bool TcxButton::TakeWindowDialogKey(const TMessage& message)
{
    // The default button takes plain Enter only when it can take the focus.
    if (!m_default || !IsPlainEnter(message) || !CanFocus()) return false;
    Click();
    return true;
}

void TcxButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONUP:
        // A button that never takes the focus clicks from MouseUp, after its toggle.
        if (!m_options->CanBeFocused()) SetControlState(ControlState() & ~csClicked);
        break;
    case WM_GETDLGCODE:
        TButtonControl::WndProc(message);
        // The split button asks for the arrow keys, so KeyDown can see them.
        if (m_kind == cxbkDropDownButton) message.Result |= DLGC_WANTARROWS;
        return;
    case CM_DIALOGKEY:
        // Enter clicks the focused button, as Space does; the form's default button keeps it
        // while the focus is elsewhere.
        if (IsPlainEnter(message) && Focused()) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case CM_DIALOGCHAR:
        // An accelerator's click does not toggle a speed button.
        if (AcceptAccelerator(*this, message, [this] {
                SetStateBit(kAccelClick, true);
                const auto done = qScopeGuard([this] { SetStateBit(kAccelClick, false); });
                Click();
            }))
            return;
        break;
    case CM_MOUSELEAVE:
        TButtonControl::WndProc(message);
        // The hover ends only when this control is the one left and the mouse is not captured.
        if (CrossedControl(message) == this && !MouseCapture()) MouseEntered(false);
        return;
    case CM_ENABLEDCHANGED:
        // A disabled button loses its hover look.
        if (!Enabled()) SetStateBit(kMouseOver, false);
        Invalidate();
        break;
    case CM_EXIT:
        // Losing the focus while Space is held cancels the press with no click.
        m_keyPressed = false;
        break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        TButtonControl::WndProc(message);
        // A new caption or font refits an auto-sized button.
        if (m_autoSize) SetBounds(Left(), Top(), Width(), Height());
        Invalidate();
        return;
    default:
        // The posted drop-down messages are dispatched here.
        if (message.Kind == &kDropDownMenuOpen) return ShowDropDownMenu();
        if (message.Kind == &kDropDownMenuClosed) return DropDownMenuClosed();
        break;
    }
    TButtonControl::WndProc(message);
}

// ---- drop-down menu -------------------------------------------------------------------------

void TcxButton::OpenDropDownMenu()
{
    // No second menu while one is open, or right after a press closed it.
    if (MenuOpen() || m_menuClosing) return;
    PostMessage(this, kDropDownMenuOpen);
}

void TcxButton::DoDropDownMenuPopup(TPopupMenu*& menu, bool& handled)
{
    if (OnDropDownMenuPopup) OnDropDownMenuPopup(this, menu, handled);
}

// The handler may swap the menu or handle the event itself; with no menu, nothing opens.
void TcxButton::ShowDropDownMenu()
{
    if (m_kind == cxbkStandard) return;
    TPopupMenu* menu = m_dropDownMenu;
    bool handled = false;
    DoDropDownMenuPopup(menu, handled);
    if (handled || !menu) return;
    // The press look is dropped while the menu shows; the open bit takes its place in PaintState.
    SetStateBit(kDropDownPressed, false);
    SetStateBit(kMenuOpen, true);
    m_menuClosing = false;
    const TPoint topLeft = ClientToScreen({0, 0});
    const TRect onScreen = Bounds(topLeft.X, topLeft.Y, Width(), Height());
    const TcxDropDownMenuPlace place =
        DropDownMenuPlace(onScreen, m_popupAlignment, PopupMenuHeight(menu), MonitorWorkAreaAt(topLeft));
    menu->SetPopupComponent(this);
    menu->Popup(place.Point.X, place.Point.Y);
    // The menu runs without a loop of its own: its closing comes back as a posted notice.
    if (QMenu* shown = menu->Menu()) {
        // The guarded pointer keeps a button destroyed while its menu is open from receiving the
        // notice.
        QPointer<TcxButton> self(this);
        QObject::connect(shown, &QMenu::aboutToHide, this, [self] {
            if (self) PostMessage(self.data(), kDropDownMenuClosed);
        });
    } else {
        PostMessage(this, kDropDownMenuClosed);
    }
}

void TcxButton::DropDownMenuClosed()
{
    // The press that closed the menu over the arrow part must not open it again.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // The guard is set when the close came from a press on the arrow part. OpenDropDownMenu then
    // ignores the reopen that press would cause, and MouseUp clears it.
    m_menuClosing = (m_state & kDropDownPressed) ||
                    ((QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                     DropDownPartRect().Contains({cursor.x(), cursor.y()}));
    SetStateBit(kMenuOpen, false);
    Invalidate();
}

// ---- painting -------------------------------------------------------------------------------

void TcxButton::PaintFace(TcxCanvas& canvas, const TRect& rect, TcxButtonState state, TColor face, TColor text)
{
    // Focusable buttons, and speed buttons that are neither flat nor transparent, get the full
    // painted button.
    const TcxCustomLookAndFeelPainterClass painter = ButtonPainter();
    if (m_options->CanBeFocused() || (!m_options->Flat() && !m_options->Transparent())) {
        painter->PaintButton(canvas, rect, QString(), state, true, face, text);
        return;
    }
    TRect r = rect;
    // A flat speed button hides its border while disabled, or while normal and not hovered, except
    // at design time.
    const bool hideBorder = m_options->Flat() && !Designing() &&
                            (state == cxbsDisabled || (state == cxbsNormal && !MouseOver()));
    if (!hideBorder) {
        painter->PaintButtonBorder(canvas, r, state);
        r = InflateRect(r, -painter->ButtonBorderWidth(state), -painter->ButtonBorderWidth(state));
    }
    // A transparent speed button paints its face only when pressed, hot or default, or when
    // hovered under a hot-tracking painter.
    const bool showFace = !m_options->Transparent() || (state != cxbsDisabled && state != cxbsNormal) ||
                          (MouseOver() && painter->HotTracksButtons());
    if (!showFace) return;
    // The face is clipped inside the border so it cannot paint over it.
    canvas.PushClipRegion();
    canvas.IntersectClip(r);
    painter->PaintButton(canvas, r, QString(), state, false, face, text);
    canvas.PopClipRegion();
}

void TcxButton::Paint()
{
    TcxCanvas canvas(&Canvas());
    PaintTo(canvas);
}

void TcxButton::PaintTo(TcxCanvas& canvas)
{
    const TcxCustomLookAndFeelPainterClass painter = ButtonPainter();
    const TRect client = ClientRect();
    TRect main = client;
    // The main face gives up 13 pixels while the arrow part is 15 wide, so the arrow is painted
    // over the face's last two pixels. At width 75, the main face spans 0 to 62 and the arrow 60
    // to 75.
    if (m_kind == cxbkDropDownButton) main.Right -= kArrowPartOverlap;
    const TcxButtonState state = PaintState();
    canvas.AssignFont(Font());
    const TColor face = m_colors->ColorForState(state);
    TColor text = m_colors->TextColorForState(state);
    if (text == clDefault) text = painter->ButtonGlyphColor(state, Font().Color());
    // The handler may change the caption font and text colour after the defaults are chosen.
    if (OnGetDrawParams) OnGetDrawParams(this, state, canvas.Font(), text);
    // A transparent speed button first fills its own colour as the background.
    if (m_options->Transparent() && !m_options->CanBeFocused()) FillRectWithColor(canvas, client, Color());
    // A themed face with see-through corners shows the parent's background there.
    if (const TdxTheme theme = AcquireTheme(totButton);
        theme && painter == TcxWinXPLookAndFeelPainter::Instance() && ThemePartHasTransparency(theme, BP_PUSHBUTTON, 1))
        DrawParentBackdrop(this, canvas, client);
    PaintFace(canvas, main, state, face, text);

    // Content: glyph and caption, shifted while pressed.
    const int shift = state == cxbsPressed ? painter->ButtonCaptionShift() : 0;
    const int border = painter->ButtonBorderWidth(state);
    TRect content = InflateRect(client, -border, -border);
    if (m_kind == cxbkDropDownButton) content.Right -= kArrowPartOverlap;
    const bool showGlyph = (m_paintStyle == bpsDefault || m_paintStyle == bpsGlyph) && m_glyph->HasImage();
    const QString caption = Caption();
    const bool showCaption = (m_paintStyle == bpsDefault || m_paintStyle == bpsCaption) && !caption.isEmpty();
    const TSize glyphSize = showGlyph ? m_glyph->CellSize() : TSize{0, 0};
    TSize textSize{0, 0};
    // With no glyph, the text gets one pixel on the left and two on the right.
    const TRect textMargins = showGlyph ? TRect{0, 0, 0, 0} : TRect{1, 0, 2, 0};
    if (showCaption) {
        TRect measure{0, 0, content.Width() - textMargins.Left - textMargins.Right, 0};
        // Side-by-side layouts keep the glyph and its spacing out of the text's measuring width.
        if (m_layout == blGlyphLeft || m_layout == blGlyphRight) measure.Right -= glyphSize.cx + m_spacing;
        canvas.CalculateTextRect(caption, measure, cxShowPrefix | cxSingleLine);
        textSize = {measure.Width() + textMargins.Left + textMargins.Right, measure.Height()};
    }
    // Glyph and text positions come from LayoutButtonContent with the current margin and spacing.
    TcxButtonContentLayout place = LayoutButtonContent(content, glyphSize, textSize, m_layout, m_margin, m_spacing);
    canvas.PushClipRegion();
    canvas.IntersectClip(content);
    // The glyph and caption move by the painter's shift while pressed, giving the pushed-in look.
    if (showGlyph)
        if (const TBitmap* image = m_glyph->ImageForState(state))
            PaintGlyphOnCanvas(canvas, place.GlyphPos.X + shift, place.GlyphPos.Y + shift, *image, clNone, true);
    if (showCaption) {
        TRect r = OffsetRect(place.TextRect, shift, shift);
        r = {r.Left + textMargins.Left, r.Top, r.Right - textMargins.Right, r.Bottom};
        canvas.Font().SetColor(text);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.DrawTextInRect(caption, r, cxAlignCenter | cxSingleLine | cxShowPrefix, state != cxbsDisabled);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    }
    canvas.PopClipRegion();

    if (m_kind == cxbkDropDownButton) {
        const TRect arrow = DropDownPartRect();
        TcxButtonState arrowState = state;
        // The arrow looks pressed while the menu is open. A press on the main part does not press
        // the arrow: it shows hot on the default button, else normal.
        if (MenuOpen())
            arrowState = cxbsPressed;
        else if (state == cxbsPressed)
            arrowState = m_default ? cxbsHot : cxbsNormal;
        painter->PaintButton(canvas, arrow, QString(), arrowState, true, face, text);
        painter->PaintStateArrow(canvas, arrow, arrowState, adDown);
    }
    // No focus rectangle while the menu is open.
    if (Focused() && CanFocus() && !MenuOpen()) {
        canvas.Brush().SetColor(clBtnFace);
        canvas.Font().SetColor(clBtnText);
        canvas.DrawFocusRectangle(painter->ButtonFocusBounds(canvas, client));
    }
}

}  // namespace cx
