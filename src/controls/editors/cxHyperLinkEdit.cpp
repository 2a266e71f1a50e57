/*
 * Implements the hyperlink editor. Addresses go through a process-wide launcher, but only after an
 * allow-list check. The properties hold the link colour, prefix, start key and single-click mode,
 * and they add the prefix during validation. The view info and view data paint a host's cell
 * underlined in the link colour. The style reads the colour from the properties once they exist.
 * The edit starts the link from the start key, a double click or a single-click release, and swaps
 * the cursor to match. AfterConstruction must set the ready flag before refreshing the style;
 * until then ReadTextColor answers clBlue.
 */
#include "controls/editors/cxHyperLinkEdit.h"
#include "controls/edit/cxEdit_Streaming.h"

#include "controls/editors/cxEditorsSettings.h"

#include "controls/core/cxClasses.h"
#include "controls/core/cxCoreAliases.h"
#include "controls/edit/cxFilterControlUtils.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>

namespace cx {

using platform::TShiftState;
using platform::Variant;

namespace {

Q_LOGGING_CATEGORY(lcHyperLink, "qelsim.editors.hyperlink")

TcxLinkLauncher& LinkLauncher()
{
    // Built on first use and empty at first, which makes OpenLink fall back to
    // QDesktopServices::openUrl.
    static TcxLinkLauncher launcher;
    return launcher;
}

}  // namespace

// ---- opening links --------------------------------------------------------------------------

TcxLinkLauncher SetLinkLauncher(TcxLinkLauncher launcher)
{
    // Moving out of the static and then assigning the new launcher hands the old one back. Passing
    // an empty launcher brings back the desktop path, because OpenLink tests the launcher for
    // emptiness.
    TcxLinkLauncher previous = std::move(LinkLauncher());
    LinkLauncher() = std::move(launcher);
    return previous;
}

bool IsOpenableLink(const QUrl& url)
{
    // A bare host name with no scheme parses as relative and is refused here.
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    // A mailto URL has no host, so its address part (the path) is what must be present.
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                     scheme == QLatin1String("ftp");
    // For the web schemes the host must be non-empty. For example, "http:page" has a scheme but no
    // host, so it is refused.
    return web && !url.host().isEmpty();
}

bool OpenLink(const QString& address)
{
    // Surrounding spaces are dropped before parsing. StrictMode makes malformed input invalid
    // instead of repairing it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!IsOpenableLink(url)) {
        qCWarning(lcHyperLink).noquote() << "Refused to open" << address << "(not an http, https, ftp or mailto address)";
        return false;
    }
    const TcxLinkLauncher& launcher = LinkLauncher();
    // A launcher set through SetLinkLauncher replaces the desktop call entirely; its false answer
    // counts as a failure and is logged.
    const bool opened = launcher ? launcher(url) : QDesktopServices::openUrl(url);
    if (!opened) qCWarning(lcHyperLink).noquote() << "Could not open" << url.toString();
    return opened;
}

// ---- properties -----------------------------------------------------------------------------

TcxCustomEditClass TcxCustomHyperLinkEditProperties::TClass::EditClass() const
{
    return TcxHyperLinkEdit::StaticClass();
}

TcxCustomEditViewInfoClass TcxCustomHyperLinkEditProperties::TClass::ViewInfoClass() const
{
    return TcxHyperLinkEditViewInfo::StaticClass();
}

TcxCustomEditViewDataClass TcxCustomHyperLinkEditProperties::TClass::ViewDataClass() const
{
    return TcxHyperLinkEditViewData::StaticClass();
}

TcxContainerStyleClass TcxCustomHyperLinkEditProperties::TClass::StyleClass() const
{
    return TcxHyperLinkStyle::StaticClass();
}

// The prefix starts as the localized resource string. AutoSelect is off so that focusing the
// editor does not select the address.
TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(platform::TPersistent* owner)
    : TcxCustomTextEditProperties(owner), m_prefix(LoadLocalizedString(scxSHyperLinkPrefix))
{
    SetAutoSelect(false);
}

void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor value) { StoreEditorSetting(*this, m_linkColor, value); }
void TcxCustomHyperLinkEditProperties::SetPrefix(const QString& value) { StoreEditorSetting(*this, m_prefix, value); }
void TcxCustomHyperLinkEditProperties::SetSingleClick(bool value) { StoreEditorSetting(*this, m_singleClick, value); }
void TcxCustomHyperLinkEditProperties::SetStartKey(platform::TShortCut value)
{
    StoreEditorSetting(*this, m_startKey, value);
}
void TcxCustomHyperLinkEditProperties::SetUsePrefix(TcxHyperLinkEditUsePrefix value)
{
    StoreEditorSetting(*this, m_usePrefix, value);
}

void TcxCustomHyperLinkEditProperties::SetAutoComplete(bool value)
{
    // Writing AutoComplete can only produce upAlways or upNever, never upOnlyOnExecute.
    SetUsePrefix(value ? TcxHyperLinkEditUsePrefix::upAlways : TcxHyperLinkEditUsePrefix::upNever);
}

bool TcxCustomHyperLinkEditProperties::StoresPrefix() const
{
    // Compared against the localized default for the current language, so a prefix equal to that
    // default is not stored.
    return m_prefix != LoadLocalizedString(scxSHyperLinkPrefix);
}

namespace {

// "https://...", "mailto:...", "file:..." name their scheme; "host:8080" is a host and a port.
bool HasUrlScheme(const QString& address)
{
    // A scheme is letters, digits, "+", "." or "-" starting with a letter, then a colon not
    // followed by a digit. "mailto:x" matches; "host:8080" does not, so it gets the prefix.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    return scheme.match(address).hasMatch();
}

}  // namespace

QString TcxCustomHyperLinkEditProperties::AddPrefix(const QString& text) const
{
    const QString trimmed = text.trimmed();
    // An address with a scheme of its own is kept as it is: the allow-list of opening judges it.
    if (m_prefix.isEmpty() || trimmed.isEmpty() || trimmed.startsWith(m_prefix) || HasUrlScheme(trimmed)) return trimmed;
    return (m_prefix + trimmed).trimmed();
}

TColor TcxCustomHyperLinkEditProperties::LinkColorInEffect(const TcxLookAndFeel* lookAndFeel) const
{
    // Only the default clBlue follows the painter; any other colour is treated as chosen on
    // purpose. Without a look-and-feel or painter, clBlue stays.
    if (m_linkColor != platform::clBlue || !lookAndFeel) return m_linkColor;
    const TcxCustomLookAndFeelPainterClass painter = lookAndFeel->Painter();
    return painter ? painter->HyperlinkColor() : m_linkColor;
}

unsigned TcxCustomHyperLinkEditProperties::CapabilityFlags() const
{
    // SingleClick adds the lowest bit to the base class's flags.
    return TcxCustomTextEditProperties::CapabilityFlags() | (m_singleClick ? 1u : 0u);
}

void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& displayValue, QString& errorText,
                                                            TcxCustomEdit* edit, bool& error)
{
    // Only upAlways rewrites the value during validation; upOnlyOnExecute adds the prefix only
    // when StartLink runs. A null value becomes empty, and AddPrefix leaves empty text empty.
    if (m_usePrefix == TcxHyperLinkEditUsePrefix::upAlways)
        displayValue = Variant(AddPrefix(displayValue.IsNull() ? QString() : displayValue.ToString()));
    TcxCustomTextEditProperties::ValidateDisplayValue(displayValue, errorText, edit, error);
}

void TcxCustomHyperLinkEditProperties::Assign(const platform::TPersistent* source)
{
    // Changes are locked so the setters below report as one change. The scope guard unlocks on
    // every return, including the early one for a source that is not hyperlink properties.
    LockChanges();
    const auto unlock = qScopeGuard([this] { UnlockChanges(); });
    TcxCustomTextEditProperties::Assign(source);
    const auto* other = dynamic_cast<const TcxCustomHyperLinkEditProperties*>(source);
    if (!other) return;
    SetLinkColor(other->m_linkColor);
    SetPrefix(other->m_prefix);
    SetSingleClick(other->m_singleClick);
    SetStartKey(other->m_startKey);
    SetUsePrefix(other->m_usePrefix);
    // The start handler is copied along with the settings.
    OnLinkStart = other->OnLinkStart;
}

// ---- view info ----------------------------------------------------------------------------

void TcxHyperLinkEditViewInfo::PaintText(TcxCanvas& canvas)
{
    auto* link = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties);
    // An editor paints through its link style already.
    if (Edit || !link || SelectionBar) {
        TcxCustomTextEditViewInfo::PaintText(canvas);
        return;
    }
    // The copy gets the current font's settings when there is one; otherwise it starts from a
    // default font.
    platform::TFont underlined;
    if (Font) underlined.Assign(Font);
    underlined.SetStyle(underlined.Style() | platform::fsUnderline);
    platform::TFont* const font = Font;
    const TColor color = TextColor;
    // The restore is required because Font briefly points at the local `underlined`, which dies
    // when this method returns.
    const auto restore = qScopeGuard([&] {
        Font = font;
        TextColor = color;
    });
    Font = &underlined;
    TextColor = LinkColor;
    TcxCustomTextEditViewInfo::PaintText(canvas);
}

void TcxHyperLinkEditViewData::Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button,
                                         TShiftState shift, TcxCustomEditViewInfo& viewInfo, bool isMouseEvent)
{
    // The base calculation runs first; the link colour is then laid over the view info it filled.
    TcxCustomTextEditViewData::Calculate(canvas, bounds, p, button, shift, viewInfo, isMouseEvent);
    auto* link = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties);
    auto* info = dynamic_cast<TcxHyperLinkEditViewInfo*>(&viewInfo);
    if (link && info) info->LinkColor = link->LinkColorInEffect(&Style->ReadLookAndFeel());
}

// ---- style ----------------------------------------------------------------------------------

TColor TcxHyperLinkStyle::ReadTextColor() const
{
    // In direct-access mode the stored colour is answered and the properties are not consulted.
    if (DirectAccessMode()) return TcxEditStyle::ReadTextColor();
    auto* edit = dynamic_cast<TcxCustomHyperLinkEdit*>(OwnerContainer());
    // The style exists before the editor's properties do.
    if (!edit || !edit->IsPropertiesReady()) return platform::clBlue;
    return edit->LinkProperties().LinkColorInEffect(&edit->LookAndFeel());
}

// The underline is added to whatever text style the base answers, in every mode.
unsigned TcxHyperLinkStyle::ReadTextStyle() const { return TcxEditStyle::ReadTextStyle() | platform::fsUnderline; }

// ---- edit -----------------------------------------------------------------------------------

void TcxCustomHyperLinkEdit::AfterConstruction()
{
    TcxCustomTextEdit::AfterConstruction();
    // The flag is set only after the base construction, because the properties exist from this
    // point on.
    m_propertiesReady = true;
    if (TcxCustomInnerTextEdit* inner = InnerLineEdit())
        inner->OnMouseUp = [this](platform::TObject*, platform::TMouseButton button, TShiftState, int, int) {
            ClickUp(button);
        };
    // Colour and underline are re-read now that ReadTextColor can use the properties.
    StyleValuesChanged(&Style());
}

bool TcxCustomHyperLinkEdit::StartLink()
{
    const auto* own = dynamic_cast<const TcxCustomHyperLinkEditProperties*>(&Properties());
    const auto* item = RepositoryItem() ? dynamic_cast<const TcxCustomHyperLinkEditProperties*>(
                                              &RepositoryItem()->Properties())
                                        : nullptr;
    // When both the own and the repository item's handler are assigned, both run, own first. The
    // link counts as started whatever the text is.
    const bool handled = (own && own->OnLinkStart) || (item && item->OnLinkStart);
    if (handled) {
        if (own && own->OnLinkStart) own->OnLinkStart(this);
        if (item && item->OnLinkStart) item->OnLinkStart(this);
        return true;
    }
    const TcxCustomHyperLinkEditProperties& properties = LinkProperties();
    // Uses the text currently shown, not the stored edit value.
    QString address = CurrentDisplayText().trimmed();
    // Both upAlways and upOnlyOnExecute add the prefix here, so an address typed without a scheme
    // still opens.
    if (properties.UsePrefix() != TcxHyperLinkEditUsePrefix::upNever) address = properties.AddPrefix(address);
    // Empty text answers false without a log line; anything else goes through the allow-list in
    // OpenLink.
    return !address.isEmpty() && OpenLink(address);
}

void TcxCustomHyperLinkEdit::HandleKeyDown(std::uint16_t& key, TShiftState shift)
{
    const platform::TShortCut shortCut = platform::ShortCut(key, shift);
    // A shortcut of 0 never matches, so a StartKey of 0 turns the key off. The key is zeroed so
    // the base class does not also handle it.
    if (shortCut != 0 && shortCut == LinkProperties().StartKey()) {
        key = 0;
        StartLink();
        return;
    }
    TcxCustomTextEdit::HandleKeyDown(key, shift);
}

void TcxCustomHyperLinkEdit::HandlePropertiesChange(TcxCustomEditProperties* properties)
{
    TcxCustomTextEdit::HandlePropertiesChange(properties);
    // Colour and underline follow the properties.
    if (m_propertiesReady) StyleValuesChanged(&Style());
    // The pointer shows a hand over a single-click link (it shows only while over the editor).
    ShowHandCursor(LinkProperties().SingleClick());
}

void TcxCustomHyperLinkEdit::SelectWholeText()
{
    // In a host, the click that activates a single-click link must not select its text.
    if (IsInplace() && LinkProperties().SingleClick()) return;
    TcxCustomTextEdit::SelectWholeText();
}

void TcxCustomHyperLinkEdit::MouseDown(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomTextEdit::MouseDown(button, shift, x, y);
    const bool inClient = EditViewInfo().ClientRect.Contains({x, y});
    // Double clicks start the link only when SingleClick is off; in single-click mode ClickUp
    // starts it on release instead.
    if (button == platform::TMouseButton::mbLeft && inClient && (shift & platform::ssDouble) &&
        !LinkProperties().SingleClick())
        StartLink();
}

void TcxCustomHyperLinkEdit::MouseUp(platform::TMouseButton button, TShiftState shift, int x, int y)
{
    TcxCustomTextEdit::MouseUp(button, shift, x, y);
    // A release outside the client rectangle, for example over a button, does not start the link.
    if (EditViewInfo().ClientRect.Contains({x, y})) ClickUp(button);
}

void TcxCustomHyperLinkEdit::ClickUp(platform::TMouseButton button)
{
    // A click that ended a text selection does not start the link.
    if (button == platform::TMouseButton::mbLeft && LinkProperties().SingleClick() && SelLength() == 0) StartLink();
}

void TcxCustomHyperLinkEdit::ShowHandCursor(bool show)
{
    // Does nothing when the cursor is already in the requested state.
    if (show == m_handShown) return;
    // The hand replaces only the default cursor. If a custom cursor is set, m_handShown stays
    // false and the custom cursor remains.
    if (show && Cursor() != platform::crDefault) return;
    m_handShown = show;
    // Saved so that hiding the hand restores the cursor that was there before.
    if (show) m_savedCursor = Cursor();
    const platform::TCursor cursor = show ? LinkHandCursor : m_savedCursor;
    SetCursor(cursor);
    // The line edit shows its own I-beam over the text.
    if (TcxCustomInnerTextEdit* inner = InnerLineEdit())
        inner->LineEdit()->setCursor(show ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

// ---- the filter field -----------------------------------------------------------------------

const platform::TObject::TClass* TcxFilterHyperLinkEditHelper::TClass::EditClassForFilter() const
{
    return TcxHyperLinkEdit::StaticClass();
}

platform::TUnitInitialization cxHyperLinkEditUnit()
{
    return {"cxHyperLinkEdit",
            [] {
                // Registers the properties class under the repository item's resource name,
                // together with the filter helper; the finalizer unregisters the same pair.
                RegisterEditorUnit(TcxHyperLinkEditProperties::StaticClass(), scxSEditRepositoryHyperLinkItem,
                                   TcxFilterHyperLinkEditHelper::StaticClass());
            },
            [] {
                UnregisterEditorUnit(TcxHyperLinkEditProperties::StaticClass(),
                                     TcxFilterHyperLinkEditHelper::StaticClass());
            }};
}


void TcxCustomHyperLinkEditProperties::DefineProperties(platform::TFiler& filer)
{
    using P = TcxCustomHyperLinkEditProperties;
    // Each value below is written only when it differs from its default: LinkColor when not
    // clBlue, StartKey when not Ctrl+Enter, Prefix when StoresPrefix.
    TcxCustomTextEditProperties::DefineProperties(filer);
    TcxStoredSettings<P>(filer, *this)
        .Add("SingleClick", &P::SingleClick, &P::SetSingleClick, false)
        .AddEnum("UsePrefix", &P::UsePrefix, &P::SetUsePrefix, TcxHyperLinkEditUsePrefix::upAlways,
                 TcxHyperLinkEditUsePrefix::upNever);
    DefineInteger(filer, "LinkColor", LinkColor(), LinkColor() != platform::clBlue,
                  [this](int v) { SetLinkColor(TColor(v)); });
    DefineInteger(filer, "StartKey", StartKey(), StartKey() != (platform::scCtrl | platform::VK_RETURN),
                  [this](int v) { SetStartKey(platform::TShortCut(v)); });
    DefineString(filer, "Prefix", Prefix(), StoresPrefix(), [this](const QString& v) { SetPrefix(v); });
}

}  // namespace cx
