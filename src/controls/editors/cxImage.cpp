/*
 * Implements the image editor: its settings and their streaming, where a picture is placed in the
 * client area, and the editor that keeps a picture in step with its edit value. A stored value
 * flows through SyncDisplayFromEditValue into m_picture. TcxImageViewData::Calculate then copies
 * that picture and the settings into a TcxImageViewInfo, and PaintCore draws from that view info.
 * User actions (clipboard, delete, file load) all go through PictureChangedByUser, which writes
 * the picture's bytes back as the edit value. While it does so, m_internalChange is set so that
 * the resulting sync does not reload the picture. Scrolling applies only to an unscaled, uncentred
 * picture, and the context menu is built once and refreshed each time it is used.
 */
#include "controls/editors/cxImage.h"
#include "controls/editors/cxEditorsSettings.h"

#include "controls/core/cxGraphics.h"
#include "controls/edit/cxEditConsts.h"
#include "controls/edit/cxFilterControlUtils.h"
#include "platform/ApplicationCore.h"
#include "platform/ComponentStreams.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>

namespace cx {

using namespace platform;

// ---- the menu layout -----------------------------------------------------------------------------

void TcxPopupMenuLayout::Assign(const TPersistent* source)
{
    // Only another layout is copied field by field (items, caption, glyph); any other source is
    // handed to the base class.
    const auto* other = dynamic_cast<const TcxPopupMenuLayout*>(source);
    if (!other) return TPersistent::Assign(source);
    m_menuItems = other->m_menuItems;
    m_customCaption = other->m_customCaption;
    m_customGlyph = other->m_customGlyph;
}

// Items are written only when they differ from kDefaultPopupMenuItems and the caption only when it
// is non-empty, so a default layout streams nothing.
void TcxPopupMenuLayout::DefineProperties(TFiler& filer)
{
    // The stored integer is cast straight back to the bit set, with one bit per TcxPopupMenuItem.
    filer.DefineProperty(
        "MenuItems", [this](TReader& reader) { m_menuItems = TcxPopupMenuItems(reader.ReadInt()); },
        [this](TWriter& writer) { writer.WriteInteger(m_menuItems); }, m_menuItems != kDefaultPopupMenuItems);
    filer.DefineProperty(
        "CustomMenuItemCaption", [this](TReader& reader) { m_customCaption = reader.ReadString(); },
        [this](TWriter& writer) { writer.WriteString(m_customCaption); }, !m_customCaption.isEmpty());
}

// ---- properties ----------------------------------------------------------------------------------

TcxCustomEditClass TcxCustomImageProperties::TClass::EditClass() const { return TcxImage::StaticClass(); }

// The first registered graphic class is the default. With none registered, the class starts as
// null, meaning no class.
TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* owner) : TcxCustomEditProperties(owner)
{
    const auto& classes = RegisteredGraphicClasses();
    m_graphicClass = classes.empty() ? nullptr : classes.front();
}

// These setters route through StoreEditorSetting; SetCustomFilter in the header writes its field
// directly instead.
void TcxCustomImageProperties::SetCaption(const QString& value) { StoreEditorSetting(*this, m_caption, value); }
void TcxCustomImageProperties::SetCenter(bool value) { StoreEditorSetting(*this, m_center, value); }
void TcxCustomImageProperties::SetGraphicClass(TcxGraphicClassRef value) { StoreEditorSetting(*this, m_graphicClass, value); }
void TcxCustomImageProperties::SetGraphicTransparency(TcxImageTransparency value)
{
    StoreEditorSetting(*this, m_graphicTransparency, value);
}
void TcxCustomImageProperties::SetProportional(bool value) { StoreEditorSetting(*this, m_proportional, value); }
void TcxCustomImageProperties::SetShowFocusRect(bool value) { StoreEditorSetting(*this, m_showFocusRect, value); }
void TcxCustomImageProperties::SetStretch(bool value) { StoreEditorSetting(*this, m_stretch, value); }

// Example: "" gives null (no class); a name that is not registered returns `current` unchanged; a
// registered name returns its class.
TcxGraphicClassRef GraphicClassNamed(const QString& name, TcxGraphicClassRef current)
{
    if (name.isEmpty()) return nullptr;
    const TcxGraphicClassRef found = FindGraphicClassByName(name);
    return found ? found : current;
}

// A set class always wins. With no class set, reading yields null, while pasting falls back to the
// bitmap class so pasted data still has a class to be written as.
TcxGraphicClassRef PictureClassFor(TcxGraphicClassRef set, bool pasting)
{
    return set || !pasting ? set : GraphicClassOfKind(TcxGraphicKind::Bitmap);
}

void DefineGraphicClassName(TFiler& filer, const QString& name, TcxGraphicClassRef current,
                            const std::function<void(TcxGraphicClassRef)>& set)
{
    // The default class is not stored; no class at all is stored as a flag of its own, because an
    // empty name would read back as the default.
    const auto& classes = RegisteredGraphicClasses();
    // This is the same default the constructor picks, so properties that were never changed write
    // no class entry at all.
    const TcxGraphicClassRef defaultClass = classes.empty() ? nullptr : classes.front();
    // The name is written only for a non-null, non-default class. Reading goes through
    // GraphicClassNamed, so an unregistered name in the stream keeps the current class.
    filer.DefineProperty(
        name, [current, set](TReader& reader) { set(GraphicClassNamed(reader.ReadString(), current)); },
        [current](TWriter& writer) { writer.WriteString(current->Name); }, current && current != defaultClass);
    // The flag is written only when the class is null, and always as true.
    filer.DefineProperty(
        QStringLiteral("Is") + name + QStringLiteral("Empty"),
        [set](TReader& reader) {
            // A stored false changes nothing; only true clears the class.
            if (reader.ReadBoolean()) set(nullptr);
        },
        [](TWriter& writer) { writer.WriteBoolean(true); }, current == nullptr);
}

void TcxCustomImageProperties::SetGraphicClassName(const QString& value)
{
    // The current class is passed as the fallback, so an unknown name re-stores the same class.
    SetGraphicClass(GraphicClassNamed(value, m_graphicClass));
}

// The properties' OnGetGraphicClass receives the default choice by reference and may replace it.
// const_cast is needed because the event takes a non-const sender.
TcxGraphicClassRef TcxCustomImageProperties::GraphicClassFor(bool pasting) const
{
    TcxGraphicClassRef result = PictureClassFor(m_graphicClass, pasting);
    // For example, with no class set and pasting true, the handler sees the bitmap class and may
    // swap it.
    if (OnGetGraphicClass) OnGetGraphicClass(const_cast<TcxCustomImageProperties*>(this), pasting, result);
    return result;
}

void TcxCustomImageProperties::DisplayTextOfValue(const Variant& value, QString& text, bool) const
{
    // Any non-Null, non-Empty value shows the caption, whatever its bytes are. The fullText flag
    // is ignored.
    text = value.IsNull() || value.IsEmpty() ? QString() : m_caption;
}

void TcxCustomImageProperties::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomImageProperties*>(source);
    // A source that is not image properties is copied only as far as the base class knows it.
    if (!other) return TcxCustomEditProperties::Assign(source);
    // Changes stay locked for the whole copy. The scope guard unlocks them, passing true, even if
    // one of the setters throws.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(true); });
    TcxCustomEditProperties::Assign(source);
    SetCaption(other->m_caption);
    SetCenter(other->m_center);
    // The custom filter is copied directly, matching its setter, which stores it without
    // StoreEditorSetting.
    m_customFilter = other->m_customFilter;
    SetGraphicClass(other->m_graphicClass);
    SetGraphicTransparency(other->m_graphicTransparency);
    // The layout is copied through its own Assign, so its glyph comes along although it is not
    // streamed.
    m_popupMenuLayout.Assign(&other->m_popupMenuLayout);
    SetProportional(other->m_proportional);
    SetShowFocusRect(other->m_showFocusRect);
    SetStretch(other->m_stretch);
    // The event handlers are copied too, so handlers attached to a repository item carry over to
    // the copy.
    OnAssignPicture = other->OnAssignPicture;
    OnCustomClick = other->OnCustomClick;
    OnGetGraphicClass = other->OnGetGraphicClass;
}

void TcxCustomImageProperties::DefineProperties(TFiler& filer)
{
    TcxCustomEditProperties::DefineProperties(filer);
    // Each boolean is written only when it differs from its default, and read back through
    // StoreEditorSetting like the setters. The defaults passed below match the field initialisers.
    const auto boolean = [&filer](const char* name, bool& field, bool defaultValue, TcxCustomImageProperties* self) {
        filer.DefineProperty(
            QString::fromLatin1(name),
            [&field, self](TReader& reader) { StoreEditorSetting(*self, field, reader.ReadBoolean()); },
            [&field](TWriter& writer) { writer.WriteBoolean(field); }, field != defaultValue);
    };
    filer.DefineProperty(
        "Caption", [this](TReader& reader) { SetCaption(reader.ReadString()); },
        [this](TWriter& writer) { writer.WriteString(m_caption); }, !m_caption.isEmpty());
    boolean("Center", m_center, true, this);
    filer.DefineProperty(
        "CustomFilter", [this](TReader& reader) { SetCustomFilter(reader.ReadString()); },
        [this](TWriter& writer) { writer.WriteString(m_customFilter); }, !m_customFilter.isEmpty());
    DefineGraphicClassName(filer, QStringLiteral("GraphicClassName"), m_graphicClass,
                           [this](TcxGraphicClassRef value) { SetGraphicClass(value); });
    // The stored number is clamped to 0..2, the three enumerators. For example, 5 reads as
    // gtTransparent and -1 as gtDefault.
    filer.DefineProperty(
        "GraphicTransparency",
        [this](TReader& reader) { SetGraphicTransparency(TcxImageTransparency(std::clamp(reader.ReadInt(), 0, 2))); },
        [this](TWriter& writer) { writer.WriteInteger(int(m_graphicTransparency)); },
        m_graphicTransparency != TcxImageTransparency::gtDefault);
    // The layout streams as a nested object through its own DefineProperties.
    filer.DefinePersistent("PopupMenuLayout", &m_popupMenuLayout);
    boolean("Proportional", m_proportional, true, this);
    boolean("ShowFocusRect", m_showFocusRect, true, this);
    boolean("Stretch", m_stretch, false, this);
}

// ---- geometry ------------------------------------------------------------------------------------

TRect ImagePictureRect(const TRect& client, TSize pictureSize, bool center, bool stretch, bool proportional,
                       TPoint offset)
{
    // The picture is scaled when stretch is on, or when proportional is on and the picture is
    // larger than the client area in either direction.
    const int cw = client.Width(), ch = client.Height();
    int w = pictureSize.cx, h = pictureSize.cy;
    const bool scaled = stretch || (proportional && (w > cw || h > ch));
    // A zero-sized picture is never scaled, which also keeps the divisions below from dividing by
    // zero.
    if (scaled && w > 0 && h > 0) {
        if (proportional) {
            // The side that limits decides; the other follows, rounded.
            if (qint64(cw) * h <= qint64(ch) * w) {
                h = int((qint64(h) * cw + w / 2) / w);
                w = cw;
            } else {
                w = int((qint64(w) * ch + h / 2) / h);
                h = ch;
            }
        } else {
            // Stretch without proportions ignores the aspect ratio and fills the client area
            // exactly.
            w = cw;
            h = ch;
        }
    }
    TRect r{client.Left, client.Top, client.Left + w, client.Top + h};
    // Centring uses the leftover space. In the example above, dy = (50-25)/2 = 12. An unscaled
    // picture larger than the area gets negative offsets and is cropped evenly by the paint clip.
    if (center) {
        const int dx = (cw - w) / 2, dy = (ch - h) / 2;
        r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    } else {
        // Without centring, the picture moves left and up by the scroll offset. Offset (30, 0)
        // puts picture pixel 30 at the client area's left edge.
        r = {r.Left - offset.X, r.Top - offset.Y, r.Right - offset.X, r.Bottom - offset.Y};
    }
    return r;
}

// ---- the editor ----------------------------------------------------------------------------------

TcxCustomImage::TcxCustomImage(QWidget* parent, bool inPlace) : TcxCustomEdit(parent, inPlace) {}

TcxCustomImage::~TcxCustomImage() = default;  // the menu goes with its Qt parent

// Auto size is turned off and a default size of 140x100 is applied, keeping the current position.
void TcxCustomImage::AfterConstruction()
{
    TcxCustomEdit::AfterConstruction();
    SetAutoSize(false);
    SetBounds(Left(), Top(), 140, 100);
}

TcxCustomEditPropertiesClass TcxCustomImage::PropertiesClass() const { return TcxCustomImageProperties::StaticClass(); }

// The editor's own OnGetGraphicClass runs after the properties' handler, so it has the last word.
TcxGraphicClassRef TcxCustomImage::GraphicClassFor(bool pasting) const
{
    TcxGraphicClassRef result = ImageProperties().GraphicClassFor(pasting);
    if (OnGetGraphicClass) OnGetGraphicClass(const_cast<TcxCustomImage*>(this), pasting, result);
    return result;
}

// With no picture there is nothing to size to, so the editor keeps its bounds.
bool TcxCustomImage::IsAutoSizing() const { return TcxCustomEdit::IsAutoSizing() && !m_picture.Empty(); }

// The value is stored as it came and the picture shows it: bytes that do not decode stay the value.
void TcxCustomImage::SyncDisplayFromEditValue()
{
    if (m_internalChange) return;  // the picture already is what the value says
    // The rollback restores the flag on every exit, exceptions included.
    const QScopedValueRollback<bool> internal(m_internalChange, true);
    const Variant value = EditValue();
    // The guard resets scrolling even when loading fails or the error report throws.
    const auto scrolled = qScopeGuard([this] { ResetScrolling(); });
    // On success, the remembered failed value is forgotten so that a later failure of the same
    // bytes is reported again.
    if (LoadPictureFromValue(m_picture, GraphicClassFor(false), value)) {
        m_reportedValue.reset();
    } else if (!m_reportedValue || !(*m_reportedValue == value)) {
        // Shown again (a focus change, new settings) the same bytes are not reported again.
        m_reportedValue = value;
        // The failed value stays as the edit value. The picture's error text, not the value, goes
        // into the report.
        ReportLoadError();
    }
    // The whole control is repainted because the picture, placeholder or caption may all have
    // changed.
    Invalidate();
}

void TcxCustomImage::ReportLoadError()
{
    // When a handler is set it receives the message and nothing is raised; otherwise the message
    // goes to HandleException under the error class name.
    const QString message = m_picture.ErrorText();
    if (OnLoadError) {
        OnLoadError(this, message);
    } else {
        HandleException("EcxEditError", message.toStdString());
    }
}

// The incoming value is ignored; handlers receive the editor's current picture.
void TcxCustomImage::ApplyDisplayValue(const Variant&)
{
    // The value already is the picture's; validation only lets the handlers see the picture.
    const QScopedValueRollback<bool> internal(m_internalChange, true);
    ForEachImageProperties([this](TcxCustomImageProperties& properties) {
        if (properties.OnAssignPicture) properties.OnAssignPicture(this, m_picture);
    });
}

void TcxCustomImage::ForEachImageProperties(const std::function<void(TcxCustomImageProperties&)>& action)
{
    // The own properties first, then the repository item's.
    if (auto* own = dynamic_cast<TcxCustomImageProperties*>(&Properties())) action(*own);
    // With a repository item, the effective properties are visited after the editor's own. Without
    // one, only the own properties run, and only if they are image properties.
    if (RepositoryItem()) action(ImageProperties());
}

void TcxCustomImage::PictureChangedByUser(const std::function<void(TcxPicture&)>& change)
{
    // If modification is not allowed or editing cannot begin, the change callback never runs and
    // the picture stays as it is.
    if (!IsModificationAllowed() || !TryBeginEditing()) return;
    change(m_picture);
    {
        const QScopedValueRollback<bool> internal(m_internalChange, true);
        // Only here is a stored value that failed to decode replaced. The braces end the internal
        // flag before HandleContentChange runs.
        StoreEditValue(PictureBytesToValue(m_picture.SaveToBytes()), true);
    }
    HandleContentChange();
    ResetScrolling();
    Invalidate();
    // Posting happens only with ImmediatePost on and only when the editor reports it needs to
    // post.
    if (EffectiveProperties().ImmediatePost() && NeedsPosting()) PostEditValue();
}

// ---- scrolling -----------------------------------------------------------------------------------

bool TcxCustomImage::PictureScrolls() const
{
    // In-place editors, auto-sizing editors and empty pictures never scroll.
    if (IsInplace() || AutoSize() || m_picture.Empty()) return false;
    const TcxCustomImageProperties& p = ImageProperties();
    // Proportional defaults to true, so scrolling needs all three placement options switched off.
    return !p.Center() && !p.Stretch() && !p.Proportional();
}

void TcxCustomImage::ResetScrolling()
{
    // The position always returns to the picture's top-left corner. While the control is still
    // being created, the bars and view info are left to the normal creation path.
    m_scrollPos = {};
    if (IsCreating()) return;
    RecalculateScrollBars();
    RefreshViewInfoAtCursor();
}

void TcxCustomImage::BoundsChanged()
{
    // The client area follows the bars that show now; the bars then follow the client area.
    if (!IsCreating()) RefreshViewInfoAtCursor();
    TcxCustomEdit::BoundsChanged();
}

void TcxCustomImage::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomEdit::HandlePropertiesChange(properties);
    if (IsCreating()) return;
    // A settings change can switch scrolling on or off, so the position is reset and the bars are
    // recalculated.
    ResetScrolling();
    // The picture fills the client area, which a refresh leaves alone: a new placement or look
    // shows only when it is painted anew.
    Invalidate();
}

void TcxCustomImage::FillScrollBarsParameters()
{
    // ContentRect is the client area before Calculate takes room for the bars, so the bars that
    // show now are subtracted here.
    TRect area = static_cast<const TcxImageViewInfo&>(EditViewInfo()).ContentRect;
    if (HorzScrollBarShown()) area.Bottom -= HScrollBar()->Height();
    if (VertScrollBarShown()) area.Right -= VScrollBar()->Width();
    // A collapsed area disables scrolling even when the picture would otherwise scroll.
    const bool scrolls = PictureScrolls() && area.Width() > 0 && area.Height() > 0;
    const TSize size = m_picture.Size();
    // The range covers every pixel column, with the page set to the visible width and a line step
    // of 8 pixels. Example: a 300-pixel-wide picture in a 100-pixel area gives range 0..299 and
    // page 100.
    SetScrollBarData(sbHorizontal, 0, size.cx - 1, m_scrollPos.X, area.Width(), 8, scrolls, true);
    SetScrollBarData(sbVertical, 0, size.cy - 1, m_scrollPos.Y, area.Height(), 8, scrolls, true);
}

void TcxCustomImage::ScrollContent(TScrollBarKind kind, TScrollCode code, int& position)
{
    const bool horizontal = kind == sbHorizontal;
    // ClientRect has already lost the bars' room in Calculate, so the page here is the visible
    // picture area.
    const TRect client = EditViewInfo().ClientRect;
    const int page = horizontal ? client.Width() : client.Height();
    const int size = horizontal ? m_picture.Size().cx : m_picture.Size().cy;
    int& current = horizontal ? m_scrollPos.X : m_scrollPos.Y;
    int target = current;
    switch (code) {
    case scLineUp: target -= 8; break;
    case scLineDown: target += 8; break;
    case scPageUp: target -= page; break;
    case scPageDown: target += page; break;
    case scPosition:
    case scTrack: target = position; break;
    case scTop: target = 0; break;
    case scBottom: target = size; break;
    // Any other scroll code leaves both the position and the view untouched.
    default: return;
    }
    // Example: size 300 and page 100 clamp targets to 0..200. A line down from 195 asks for 203
    // and lands on 200, and scBottom's 300 also lands on 200. A picture smaller than the page
    // clamps every target to 0.
    target = std::clamp(target, 0, std::max(0, size - page));
    // The clamped value is written back so that the bar shows the real position.
    position = target;
    // An unchanged position skips the recalculation and repaint.
    if (target == current) return;
    current = target;
    RecalculateScrollBars();
    RefreshViewInfoAtCursor();
    Invalidate();
}

bool TcxCustomImage::CanPasteFromClipboard() const
{
    const TcxGraphicClassRef graphicClass = GraphicClassFor(true);
    // Icons and a missing class rule out pasting, matching the menu's rule for icon pictures.
    if (!graphicClass || graphicClass->Kind == TcxGraphicKind::Icon) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!MimeDataHasPicture(data)) return false;
    // Only data that decodes is offered: a Paste that would do nothing is none.
    TcxPicture probe;
    // The clipboard data is decoded into a throwaway picture just to test it; PasteFromClipboard
    // decodes it again.
    if (!PictureFromMimeData(data, graphicClass, probe)) return false;
    // Where no picture can be written (a metafile), only our own bytes of that very class paste.
    return graphicClass->CanEncode() || !probe.Modified();
}

void TcxCustomImage::CopyToClipboard()
{
    if (m_picture.Empty()) return;
    // The editor releases its ownership of the mime data, and the clipboard takes ownership of it.
    QGuiApplication::clipboard()->setMimeData(PictureToMimeData(m_picture).release());
}

void TcxCustomImage::CutToClipboard()
{
    // The copy happens even when modification is not allowed; the delete then does nothing through
    // PictureChangedByUser.
    CopyToClipboard();
    DeletePicture();
}

void TcxCustomImage::PasteFromClipboard()
{
    // The check is repeated because the clipboard may have changed since the menu was built.
    if (!CanPasteFromClipboard()) return;
    TcxPicture pasted;
    if (!PictureFromMimeData(QGuiApplication::clipboard()->mimeData(), GraphicClassFor(true), pasted)) return;
    PictureChangedByUser([&pasted](TcxPicture& picture) { picture = pasted; });
}

void TcxCustomImage::DeletePicture()
{
    // Deleting an empty picture stores no new value and does not begin editing.
    if (m_picture.Empty()) return;
    PictureChangedByUser([](TcxPicture& picture) { picture.Clear(); });
}

bool TcxCustomImage::LoadFromFile(const QString& fileName)
{
    TcxPicture loaded;
    // The file is decoded into a local picture first, so a failure throws before the editor's
    // picture or value is touched.
    const bool decoded = loaded.LoadFromFile(fileName, GraphicClassFor(false));
    if (!decoded) throw EcxEditError(loaded.ErrorText().toStdString());  // nothing changed
    // The change can still be declined silently when editing may not begin.
    PictureChangedByUser([&loaded](TcxPicture& picture) { picture = loaded; });
    return decoded;
}

void TcxCustomImage::SaveToFile(const QString& fileName) const { m_picture.SaveToFile(fileName); }

QFileDialog* TcxCustomImage::ExecuteLoadDialog()
{
    if (!IsModificationAllowed()) return nullptr;
    // A custom filter takes precedence; otherwise the filter is built from the class used for
    // reading.
    const QString filter = ImageProperties().CustomFilter().isEmpty() ? GraphicFileFilter(GraphicClassFor(false))
                                                                      : ImageProperties().CustomFilter();
    auto* dialog = new QFileDialog(window(), QString(), QString(), filter);
    // The dialog deletes itself when closed, and open() returns at once, so the returned pointer
    // is valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // If LoadFromFile throws, the popup-close call after it is skipped.
    QObject::connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& fileName) {
        Guarded([&] {
            LoadFromFile(fileName);
            FireClosePopup(4);  // accepted
        });
    });
    // Cancelling the dialog only closes the popup and leaves the picture unchanged.
    QObject::connect(dialog, &QFileDialog::rejected, this, [this] { Guarded([&] { FireClosePopup(3); }); });
    dialog->open();
    return dialog;
}

QFileDialog* TcxCustomImage::ExecuteSaveDialog()
{
    // Saving needs a picture that has a class, because the filter and default suffix come from
    // that class.
    if (m_picture.Empty() || !m_picture.GraphicClass()) return nullptr;
    const TcxGraphicClassRef graphicClass = m_picture.GraphicClass();
    const QString filter = ImageProperties().CustomFilter().isEmpty() ? GraphicFileFilter(graphicClass)
                                                                      : ImageProperties().CustomFilter();
    auto* dialog = new QFileDialog(window(), QString(), QString(), filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The first listed extension becomes the default suffix; an empty extension list gives an
    // empty suffix.
    dialog->setDefaultSuffix(graphicClass->Extensions.value(0));
    QObject::connect(dialog, &QFileDialog::fileSelected, this,
                     [this](const QString& fileName) { Guarded([&] { SaveToFile(fileName); }); });
    dialog->open();
    return dialog;
}

void TcxCustomImage::DoCustomClick()
{
    // Handlers run in ForEachImageProperties order: the own properties first, then the repository
    // item's.
    ForEachImageProperties([this](TcxCustomImageProperties& properties) {
        if (properties.OnCustomClick) properties.OnCustomClick(this);
    });
}

// ---- the context menu ----------------------------------------------------------------------------

namespace {

// The menu's pictures, drawn here: scissors, two sheets, a clipboard, a cross, a folder, a disk.
QIcon ImageMenuGlyph(TcxPopupMenuItem item)
{
    // Each glyph is a 16x16 transparent image; any item without a case, such as pmiCustom, gets a
    // blank icon.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40), paper(250, 250, 250), accent(30, 90, 170);
    p.setPen(QPen(ink, 1));
    switch (item) {
    case pmiCut:
        p.drawLine(5, 1, 10, 10);
        p.drawLine(10, 1, 5, 10);
        p.setBrush(accent);
        p.drawEllipse(QRectF(2, 10, 4, 4));
        p.drawEllipse(QRectF(9, 10, 4, 4));
        break;
    case pmiCopy:
        p.setBrush(paper);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        break;
    case pmiPaste:
        p.setBrush(QColor(190, 140, 70));
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.setBrush(paper);
        p.drawRect(QRectF(6.5, 6.5, 8, 8));
        break;
    case pmiDelete:
        p.setPen(QPen(QColor(190, 30, 30), 2.5));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case pmiLoad:
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case pmiSave:
        p.setBrush(accent);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        break;
    default: break;
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

void TcxCustomImage::BuildContextMenu()
{
    // The menu is created once and parented to the editor; QPointer clears it if Qt deletes the
    // menu. Each later call only refreshes the menu's state.
    if (!m_menu) {
        m_menu = new QMenu(this);
        // The order here must match the enum, because each action stores its item number and the
        // captions and enabled arrays are indexed by it.
        const std::pair<TcxPopupMenuItem, std::function<void()>> items[] = {
            {pmiCut, [this] { CutToClipboard(); }},      {pmiCopy, [this] { CopyToClipboard(); }},
            {pmiPaste, [this] { PasteFromClipboard(); }}, {pmiDelete, [this] { DeletePicture(); }},
            {pmiLoad, [this] { ExecuteLoadDialog(); }},   {pmiSave, [this] { ExecuteSaveDialog(); }},
        };
        for (const auto& [item, action] : items) {
            // A separator goes before Load, splitting the clipboard items from the file items.
            if (item == pmiLoad) m_menu->addSeparator();
            QAction* a = m_menu->addAction(ImageMenuGlyph(item), QString());
            a->setData(int(item));
            // Each action's function is copied into its connection, since the local array goes
            // away when this block ends.
            QObject::connect(a, &QAction::triggered, this, [run = action] { Guarded([&] { run(); }); });
        }
        m_menu->addSeparator();
        QAction* custom = m_menu->addAction(QString());
        custom->setData(int(pmiCustom));
        QObject::connect(custom, &QAction::triggered, this, [this] { Guarded([&] { DoCustomClick(); }); });
    }
    const TcxPopupMenuLayout& layout = ImageProperties().PopupMenuLayout();
    const bool canModify = IsModificationAllowed();
    const bool empty = m_picture.Empty();
    // An icon picture cannot be cut or copied, but it can still be deleted or saved.
    const bool icon = m_picture.GraphicClass() && m_picture.GraphicClass()->Kind == TcxGraphicKind::Icon;
    const QString captions[] = {QStringLiteral("Cu&t"),    QStringLiteral("&Copy"),      QStringLiteral("&Paste"),
                                QStringLiteral("&Delete"), QStringLiteral("&Load..."),   QStringLiteral("Save &As...")};
    // The entries follow the enum order. For example, index 2 (Paste) needs modification allowed
    // and a clipboard picture that decodes.
    const bool enabled[] = {canModify && !empty && !icon, !empty && !icon, canModify && CanPasteFromClipboard(),
                            canModify && !empty,          canModify,       !empty};
    const QList<QAction*> actions = m_menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions[i];
        if (a->isSeparator()) {
            // The first goes with Load and Save, the second with the custom item.
            const bool first = i < actions.size() - 2;
            a->setVisible(first ? layout.Shows(pmiLoad) || layout.Shows(pmiSave) : layout.Shows(pmiCustom));
            continue;
        }
        const auto item = TcxPopupMenuItem(a->data().toInt());
        // Visibility follows the layout bits. For example, the default 0x3F hides only the custom
        // item.
        a->setVisible(layout.Shows(item));
        if (item == pmiCustom) {
            // The custom item's caption and glyph are taken from the layout each time; a null
            // glyph clears the icon. Its enabled state is never changed here.
            a->setText(layout.CustomMenuItemCaption());
            a->setIcon(layout.CustomMenuItemGlyph().isNull() ? QIcon() : QIcon(QPixmap::fromImage(layout.CustomMenuItemGlyph())));
        } else {
            a->setText(captions[item]);
            a->setEnabled(enabled[item]);
        }
    }
}

QMenu* TcxCustomImage::ContextMenu()
{
    // The menu is refreshed before it is returned, so callers see the current state.
    BuildContextMenu();
    return m_menu;
}

void TcxCustomImage::DoContextPopup(TPoint mousePos, bool& handled)
{
    // An assigned popup menu, or a layout with no items at all, falls back to the base behaviour.
    if (PopupMenu() || ImageProperties().PopupMenuLayout().MenuItems() == 0)
        return TcxCustomEdit::DoContextPopup(mousePos, handled);
    BuildContextMenu();
    // (-1, -1) marks a popup from the keyboard; the menu then opens 10 pixels into the client
    // area.
    const QPoint at = mousePos.X == -1 && mousePos.Y == -1
                          ? QPoint(EditViewInfo().ClientRect.Left + 10, EditViewInfo().ClientRect.Top + 10)
                          : QPoint(mousePos.X, mousePos.Y);
    m_menu->popup(mapToGlobal(at));
    handled = true;
}

// ---- view data and view info ------------------------------------------------------------------

TRect TcxImageViewInfo::PictureRect() const
{
    TSize size = Picture ? Picture->Size() : TSize{};
    // With no usable size, the placeholder is placed as if it exactly filled the client area.
    if (size.cx <= 0 || size.cy <= 0) size = {ClientRect.Width(), ClientRect.Height()};  // a placeholder fills the area
    return ImagePictureRect(ClientRect, size, Center, Stretch, Proportional, ScrollOffset);
}

void TcxImageViewInfo::CopyFrom(const TcxContainerViewInfo& viewInfo)
{
    TcxCustomEditViewInfo::CopyFrom(viewInfo);
    const auto* other = dynamic_cast<const TcxImageViewInfo*>(&viewInfo);
    if (!other) return;
    // The own picture is shared, not duplicated, and the Picture pointer is copied as it stands. A
    // view info of another type contributes only its base part.
    OwnPicture = other->OwnPicture;
    Picture = other->Picture;
    Caption = other->Caption;
    Center = other->Center;
    Stretch = other->Stretch;
    Proportional = other->Proportional;
    ShowFocusRect = other->ShowFocusRect;
    GraphicTransparency = other->GraphicTransparency;
    ScrollOffset = other->ScrollOffset;
}

QImage ImageWithTransparency(const QImage& image, TcxImageTransparency transparency)
{
    // gtDefault returns the image unchanged.
    if (image.isNull() || transparency == TcxImageTransparency::gtDefault) return image;
    if (transparency == TcxImageTransparency::gtOpaque)
        return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    // gtTransparent leaves an image that already has alpha unchanged.
    if (image.hasAlphaChannel()) return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel is the key. Each pixel whose full ARGB value equals it becomes fully
    // transparent, so pixels that differ only slightly are kept.
    const QRgb key = result.pixel(0, result.height() - 1);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
    return result;
}

void TcxImageViewInfo::PaintCore(TcxCanvas& canvas)
{
    TcxCustomEditViewInfo::PaintCore(canvas);
    if (HasPicture()) {
        canvas.PushClipRegion();
        // The guard pops the clip region that was pushed, even if drawing throws.
        const auto restore = qScopeGuard([&canvas] { canvas.PopClipRegion(); });
        canvas.IntersectClip(ClientRect);
        const TRect target = PictureRect();
        // Only a picture decoded to an image honours a non-default transparency; any other picture
        // state is drawn by the picture itself.
        if (Picture->State() == TcxPicture::psImage && GraphicTransparency != TcxImageTransparency::gtDefault) {
            const QImage image = ImageWithTransparency(Picture->Image(), GraphicTransparency);
            AlphaDraw(*canvas.DeviceContext(), target, image, {0, 0, image.width(), image.height()});
        } else {
            Picture->Draw(canvas, target);
        }
    } else {
        // Without a picture, the caption is drawn centred on one line. The brush is cleared so the
        // background shows through, then reset to solid.
        if (Font) canvas.AssignFont(*Font);
        canvas.Font().SetColor(TextColor);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.DrawTextInRect(Caption, ClientRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    }
    // The focus rectangle is drawn last, over the picture or caption.
    if (ShowFocusRect) canvas.DrawFocusRectangle(ClientRect);
}

void TcxImageViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                 TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    TcxCustomEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    // Sizing calculates into a plain view info: there is no picture to place then.
    auto* imageInfo = dynamic_cast<TcxImageViewInfo*>(&viewInfo);
    if (!imageInfo) return;
    auto& image = *imageInfo;
    const auto& properties = static_cast<const TcxCustomImageProperties&>(*Properties);
    // Settings are copied on every calculation, so a settings change shows on the next
    // calculation.
    image.Caption = properties.Caption();
    image.Center = properties.Center();
    image.Stretch = properties.Stretch();
    image.Proportional = properties.Proportional();
    // The focus rectangle needs the setting, focus and a non-in-place editor, all three.
    image.ShowFocusRect = properties.ShowFocusRect() && Focused && !InPlace;
    image.GraphicTransparency = properties.GraphicTransparency();
    // ContentRect keeps the full client area before the bars take their room below, which
    // FillScrollBarsParameters relies on.
    image.ContentRect = image.ClientRect;
    // The offset is reset first, so only the axis whose bar shows is scrolled.
    image.ScrollOffset = {};
    if (const auto* editor = dynamic_cast<const TcxCustomImage*>(Edit)) {
        image.Picture = &editor->Picture();
        // Transparency is an OR: either the base calculation or the editor's own setting turns it
        // on.
        image.Transparent = image.Transparent || editor->Transparent();
        // The bars take their room from the client area; a hidden bar scrolls nothing.
        if (editor->HorzScrollBarShown()) {
            image.ClientRect.Bottom -= editor->HScrollBar()->Height();
            image.ScrollOffset.X = editor->ScrollPosition().X;
        }
        if (editor->VertScrollBarShown()) {
            image.ClientRect.Right -= editor->VScrollBar()->Width();
            image.ScrollOffset.Y = editor->ScrollPosition().Y;
        }
    } else {
        // Without an image editor, the picture read by PrepareViewInfoValue is painted.
        image.Picture = image.OwnPicture.get();
    }
}

void TcxImageViewData::PrepareViewInfoValue(const Variant& value, TcxCustomEditViewInfo& viewInfo)
{
    auto& image = static_cast<TcxImageViewInfo&>(viewInfo);
    // The value is read with the properties' class; only the properties' graphic class event can
    // intervene here.
    auto picture = std::make_shared<TcxPicture>();
    LoadPictureFromValue(*picture, static_cast<const TcxCustomImageProperties&>(*Properties).GraphicClassFor(false),
                         value);
    // An empty result keeps no picture, so HasPicture is false and the caption is painted instead.
    image.OwnPicture = picture->Empty() ? nullptr : std::move(picture);
    image.Picture = image.OwnPicture.get();
}

TSize TcxImageViewData::ContentSizeForValue(TcxCanvas& canvas, const Variant& value,
                                            const TcxEditSizeProperties& params)
{
    const auto& properties = static_cast<const TcxCustomImageProperties&>(*Properties);
    TSize size;
    // A standalone editor measures its current picture; in place, or with no editor, the value is
    // decoded on its own.
    if (const auto* editor = dynamic_cast<const TcxCustomImage*>(Edit); editor && !InPlace) {
        size = editor->Picture().Size();
    } else {
        TcxPicture picture;
        LoadPictureFromValue(picture, properties.GraphicClassFor(false), value);
        // A value that yields no picture is measured as 0x15.
        size = picture.Empty() ? TSize{0, 15} : picture.Size();
    }
    // A picture that must scale is fitted to the limits asked for, keeping its proportions.
    const bool limited = params.Width > 0 || params.Height > 0;
    // Example: a 400x200 picture with width limit 100 and no height limit fits in 100x200.
    // Proportional is forced on, so h = (200*100 + 200) / 400 = 50 and the size is 100x50. With
    // stretch on, a smaller 50x25 picture would likewise grow to 100x50.
    if (limited && size.cx > 0 && size.cy > 0 && (properties.Stretch() || properties.Proportional())) {
        const TRect fitted = ImagePictureRect({0, 0, params.Width > 0 ? params.Width : size.cx,
                                               params.Height > 0 ? params.Height : size.cy},
                                              size, false, properties.Stretch(), true);
        size = {fitted.Width(), fitted.Height()};
    }
    return size;
}

// ---- the unit --------------------------------------------------------------------------------------

TUnitInitialization cxImageUnit()
{
    // Registration under the repository item name happens at unit initialisation, and
    // unregistration at finalisation.
    return {"cxImage",
            [] { RegisterEditorUnit(TcxCustomImageProperties::StaticClass(), scxSEditRepositoryImageItem, nullptr); },
            [] { UnregisterEditorUnit(TcxCustomImageProperties::StaticClass(), nullptr); }};
}

}  // namespace cx
