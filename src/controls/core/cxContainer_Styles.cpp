// Container styles, the four state styles and the style controller.
#include "controls/core/cxContainer.h"

#include "platform/ComponentStreams.h"
#include "platform/Services.h"
#include "platform/SysUtils.h"

#include <QScopeGuard>

#include <algorithm>
#include <iterator>

namespace cx {

using platform::TReader;
using platform::TWriter;

namespace {

// Indexed by style value number; NameOfStyleValue and StyleValueIndexByName depend on this order.
const char* const kStyleValueNames[] = {"BorderColor", "BorderStyle", "Color", "Edges", "Font", "HotTrack",
                                        "Shadow", "TextColor", "TextStyle", "TransparentBorder"};
// Indexed by TcxContainerBorderStyle when the border style is streamed by name.
const char* const kBorderStyleNames[] = {"cbsNone", "cbsSingle", "cbsThick", "cbsFlat", "cbs3D", "cbsUltraFlat",
                                         "cbsOffice11"};
const char* const kEdgeNames[] = {"bLeft", "bTop", "bRight", "bBottom"};
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Values held only by the root style: state styles read them from their root, and writes to them
// are forwarded there.
constexpr TcxContainerStyleValues kRootValues = StyleValueBit(svEdges) | StyleValueBit(svFont) |
                                                StyleValueBit(svHotTrack) | StyleValueBit(svShadow) |
                                                StyleValueBit(svTransparentBorder);
// A direct-access style starts with these values marked assigned.
constexpr TcxContainerStyleValues kDirectAccessValues = StyleValueBit(svColor) | StyleValueBit(svFont) |
                                                        StyleValueBit(svTextColor) | StyleValueBit(svTextStyle);
// A controller chain is refused at assignment when it loops; this bounds a walk all the same.
constexpr int kMaxControllerDepth = 64;

// The controller that styles a container without one of its own.
struct DefaultStyleControllerService : platform::TService {
    // One default controller for the whole process, kept in the service registry.
    TcxStyleController* controller = nullptr;
};

TcxStyleController*& DefaultStyleControllerVariable()
{
    return platform::Services().Get<DefaultStyleControllerService>().controller;
}

// The emphasised border for focused and hot states: none becomes flat, single becomes thick, flat
// becomes 3D, and any other style stays.
TcxContainerBorderStyle StateBorderStyle(TcxContainerBorderStyle rootStyle)
{
    switch (rootStyle) {
    case cbsNone: return cbsFlat;
    case cbsSingle: return cbsThick;
    case cbsFlat: return cbs3D;
    default: return rootStyle;
    }
}

}  // namespace

TcxStyleController* DefaultStyleController() { return DefaultStyleControllerVariable(); }
void SetDefaultStyleController(TcxStyleController* controller) { DefaultStyleControllerVariable() = controller; }

// ---- style ----------------------------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(TPersistent* owner, bool directAccess, TcxContainerStyle* parentStyle, int state)
    : TcxInterfacedPersistent(owner), m_directAccess(directAccess), m_parentStyle(parentStyle), m_state(state)
{
    m_ownFont = std::make_unique<TFont>();
    // m_font points at the owned font until a direct-access WriteFont points it elsewhere.
    m_font = m_ownFont.get();
    if (m_directAccess) m_assignedValues = kDirectAccessValues;
    // Only the root style watches its font, owns a look-and-feel and attaches to the default
    // controller.
    if (IsRootStyle()) {
        HookFont();
        m_lookAndFeel = std::make_unique<TcxLookAndFeel>(this);
        m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) { NotifyChanged(); };
        WriteStyleController(FallbackStyleController());
    }
}

TcxContainerStyle::~TcxContainerStyle()
{
    // Set first so CheckChanges sends no notice during teardown.
    m_destroying = true;
    if (IsRootStyle() && m_styleController) m_styleController->DetachStyle(this);
    m_styleController = nullptr;
    if (m_lookAndFeel) m_lookAndFeel->OnChanged = nullptr;
    m_ownFont->OnChange = nullptr;
}

void TcxContainerStyle::HookFont()
{
    m_ownFont->OnChange = [this](platform::TObject* sender) { HandleFontChange(sender); };
}

TcxContainer* TcxContainerStyle::OwnerContainer() const
{
    return dynamic_cast<TcxContainer*>(Owner());
}

TcxStyleController* TcxContainerStyle::StyleControllerOfOwner() const
{
    return dynamic_cast<TcxStyleController*>(Owner());
}

void TcxContainerStyle::EndUpdate()
{
    // The count never goes below zero; CheckChanges then sends any notice held back during the
    // update.
    if (m_updateCount > 0) --m_updateCount;
    CheckChanges();
}

void TcxContainerStyle::NotifyChanged()
{
    m_modified = true;
    CheckChanges();
}

void TcxContainerStyle::CheckChanges()
{
    // A notice goes out only when something changed, no update is open, the style is not being
    // destroyed and it is not direct access; direct-access styles never notify.
    if (!m_modified || m_updateCount != 0 || m_destroying || m_directAccess) return;
    m_modified = false;
    if (OnChanged) OnChanged(this);
}

bool TcxContainerStyle::IsRootValue(int index) const
{
    // Only values within the 32-bit mask can be root values.
    return index >= 0 && index < 32 && (HiddenExtendedStyleValues() & StyleValueBit(index));
}

const TcxContainerStyle* TcxContainerStyle::StyleHoldingValue(int index) const
{
    // Walks from this style, or from its root for a root value, to the controller's style of the
    // same state, then on through that controller's controller, and returns the first style with
    // the value assigned. A hot style without its own border colour gets the controller's hot
    // style when that one has it.
    const bool rootValue = IsRootValue(index);
    const TcxContainerStyle* style = rootValue ? RootStyle() : this;
    for (int depth = 0; style && depth < kMaxControllerDepth; ++depth) {
        if (style->m_assignedValues & StyleValueBit(index)) return style;
        TcxStyleController* controller = style->ControllerInEffect();
        if (!controller) return nullptr;
        const TcxContainerStyle* next = &controller->Styles().StyleOfState(style->m_state);
        style = rootValue ? next->RootStyle() : next;
    }
    // After kMaxControllerDepth hops the value counts as unassigned.
    return nullptr;
}

bool TcxContainerStyle::HasAssignedValue(int index) const
{
    if (index < 0 || index >= NumberOfStyleValues() || index >= 32) return false;
    // A direct-access style reports every value as assigned.
    if (m_directAccess) return true;
    if (m_assignedValues & StyleValueBit(index)) return true;
    TcxStyleController* controller = ControllerInEffect();
    return controller && controller->Styles().StyleOfState(m_state).HasAssignedValue(index);
}

bool TcxContainerStyle::NameOfStyleValue(int index, QString& name) const
{
    if (index < 0 || index >= int(std::size(kStyleValueNames))) return false;
    name = QString::fromLatin1(kStyleValueNames[index]);
    return true;
}

bool TcxContainerStyle::StyleValueIndexByName(const QString& name, int& index) const
{
    QString valueName;
    for (int i = 0; i < NumberOfStyleValues(); ++i)
        if (NameOfStyleValue(i, valueName) && valueName.compare(name, Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    return false;
}

bool TcxContainerStyle::IsPublishedOnStateStyle(const QString& name) const
{
    // LookAndFeel and StyleController never show on a state style; unknown names do, and known
    // values show unless they are root values.
    if (name.compare(QLatin1String("LookAndFeel"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("StyleController"), Qt::CaseInsensitive) == 0)
        return false;
    int index = 0;
    if (!StyleValueIndexByName(name, index)) return true;
    return !(index < 32 && (HiddenExtendedStyleValues() & StyleValueBit(index)));
}

bool TcxContainerStyle::IsValueStored(int index) const
{
    // Stored only when assigned on this style and, when a container owns it and the name is known,
    // only if the container agrees.
    if (!(m_assignedValues & StyleValueBit(index))) return false;
    TcxContainer* container = OwnerContainer();
    QString name;
    if (!container || !NameOfStyleValue(index, name)) return true;
    return container->StoresStyleProperty(name, !IsRootStyle());
}

TcxContainerStyleValues TcxContainerStyle::HiddenExtendedStyleValues() const { return kRootValues; }

bool TcxContainerStyle::ShowsBorder() const { return IsRootStyle() ? true : RootStyle()->ShowsBorder(); }

// ---- reading values

TColor TcxContainerStyle::ReadBorderColor() const
{
    // A direct-access style always gives clDefault as its border colour.
    if (m_directAccess) return platform::clDefault;
    if (const TcxContainerStyle* s = StyleHoldingValue(svBorderColor)) return s->m_borderColor;
    return FallbackBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::ReadBorderStyle() const
{
    if (m_directAccess)
        return (m_assignedValues & StyleValueBit(svBorderStyle)) ? m_borderStyle : FallbackBorderStyle();
    if (const TcxContainerStyle* s = StyleHoldingValue(svBorderStyle)) return s->m_borderStyle;
    return FallbackBorderStyle();
}

TColor TcxContainerStyle::ReadColor() const
{
    if (m_directAccess) return m_color;
    // A root style whose container takes the parent's colour follows the parent before any
    // assigned colour; ColorForContainer instead lets an assigned colour win and skips this for
    // embedded containers.
    if (IsRootStyle())
        if (TcxContainer* container = OwnerContainer(); container && container->ParentColor() && container->Parent())
            return container->Parent()->Color();
    if (const TcxContainerStyle* s = StyleHoldingValue(svColor)) return s->m_color;
    return FallbackColor();
}

TColor TcxContainerStyle::ColorForContainer() const
{
    if (m_directAccess) return m_color;
    if (const TcxContainerStyle* s = StyleHoldingValue(svColor)) return s->m_color;
    if (IsRootStyle())
        if (TcxContainer* container = OwnerContainer();
            container && !container->IsEmbeddedInHost() && container->ParentColor() && container->Parent())
            return container->Parent()->Color();
    return FallbackColor();
}

TcxBorders TcxContainerStyle::ReadEdges() const
{
    if (m_directAccess) return 0;
    if (const TcxContainerStyle* s = StyleHoldingValue(svEdges)) return s->m_edges;
    return RootStyle()->FallbackEdges();
}

// Every state style shares the root's font.
TFont& TcxContainerStyle::ReadFont() const { return *RootStyle()->m_font; }

bool TcxContainerStyle::ReadHotTrack() const
{
    if (m_directAccess)
        return (m_assignedValues & StyleValueBit(svHotTrack)) ? m_hotTrack : FallbackHotTrack();
    if (const TcxContainerStyle* s = StyleHoldingValue(svHotTrack)) return s->m_hotTrack;
    return RootStyle()->FallbackHotTrack();
}

bool TcxContainerStyle::ReadShadow() const
{
    if (m_directAccess) return false;
    if (const TcxContainerStyle* s = StyleHoldingValue(svShadow)) return s->m_shadow;
    return RootStyle()->FallbackShadow();
}

TColor TcxContainerStyle::ReadTextColor() const
{
    if (m_directAccess) return m_textColor;
    if (const TcxContainerStyle* s = StyleHoldingValue(svTextColor)) return s->m_textColor;
    return FallbackTextColor();
}

unsigned TcxContainerStyle::ReadTextStyle() const
{
    if (m_directAccess) return ReadFont().Style();
    if (const TcxContainerStyle* s = StyleHoldingValue(svTextStyle)) return s->m_textStyle;
    return FallbackTextStyle();
}

bool TcxContainerStyle::ReadTransparentBorder() const
{
    if (m_directAccess) return true;
    if (const TcxContainerStyle* s = StyleHoldingValue(svTransparentBorder)) return s->m_transparentBorder;
    return RootStyle()->FallbackTransparentBorder();
}

TcxStyleController* TcxContainerStyle::ReadStyleController() const
{
    TcxStyleController* controller = ControllerInEffect();
    // The default controller reads as none, so only a controller set on purpose is assigned or
    // compared.
    return controller == FallbackStyleController() ? nullptr : controller;
}

TcxLookAndFeel& TcxContainerStyle::ReadLookAndFeel() const { return *RootStyle()->m_lookAndFeel; }

TFont& TcxContainerStyle::DisplayFont() const
{
    // Made once and refilled on each call from the font, text colour and text style; the returned
    // font is overwritten by the next call.
    if (!m_visibleFont) m_visibleFont = std::make_unique<TFont>();
    m_visibleFont->Assign(&ReadFont());
    m_visibleFont->SetColor(ReadTextColor());
    m_visibleFont->SetStyle(ReadTextStyle());
    return *m_visibleFont;
}

// ---- fallbacks

TColor TcxContainerStyle::FallbackBorderColor() const
{
    // Disabled uses button shadow, the root uses window frame, and other states take the root's
    // border colour.
    if (m_state == cssDisabled) return platform::clBtnShadow;
    if (IsRootStyle()) return platform::clWindowFrame;
    return RootStyle()->ReadBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::FallbackBorderStyle() const
{
    if (IsRootStyle()) {
        // The root's border follows the look-and-feel kind; any kind not listed gets ultra flat.
        switch (ReadLookAndFeel().Kind()) {
        case lfFlat: return cbsFlat;
        case lfStandard: return cbs3D;
        case lfUltraFlat: return cbsUltraFlat;
        case lfOffice11: return cbsOffice11;
        }
        return cbsUltraFlat;
    }
    const TcxContainerBorderStyle rootStyle = RootStyle()->ReadBorderStyle();
    // With hot tracking on the root, focused and hot states take the emphasised border: a root
    // cbsSingle gives cbsThick when hot but stays cbsSingle when disabled.
    const bool emphasised = m_state == cssFocused || m_state == cssHot;
    return emphasised && RootStyle()->ReadHotTrack() ? StateBorderStyle(rootStyle) : rootStyle;
}

TColor TcxContainerStyle::FallbackColor() const
{
    const TcxContainer* container = OwnerContainer();
    // With no container, or one that defaults to the parent's colour, the root uses button face,
    // otherwise window colour.
    const bool followsParent = !container || container->DefaultsToParentColor();
    if (IsRootStyle()) return followsParent ? platform::clBtnFace : platform::clWindow;
    if (m_state == cssDisabled && !followsParent) return platform::clBtnFace;
    return RootStyle()->ReadColor();
}

TColor TcxContainerStyle::FallbackTextColor() const
{
    if (m_state == cssDisabled) return platform::clBtnShadow;
    if (IsRootStyle()) return ReadFont().Color();
    return RootStyle()->ReadTextColor();
}

unsigned TcxContainerStyle::FallbackTextStyle() const
{
    if (IsRootStyle()) return ReadFont().Style();
    return RootStyle()->ReadTextStyle();
}

TcxStyleController* TcxContainerStyle::FallbackStyleController() const { return DefaultStyleController(); }

// ---- writing values

void TcxContainerStyle::WriteAssignedValues(TcxContainerStyleValues values)
{
    // An unchanged mask does nothing; otherwise the root refreshes its font, since the font bit
    // may have been cleared.
    if (values == m_assignedValues) return;
    m_assignedValues = values;
    RootStyle()->RefreshFont();
    NotifyChanged();
}

void TcxContainerStyle::WriteBorderColor(TColor color)
{
    WriteValue(svBorderColor, m_borderColor, color, color == m_borderColor);
}

void TcxContainerStyle::WriteBorderStyle(TcxContainerBorderStyle style)
{
    WriteValue(svBorderStyle, m_borderStyle, style, style == m_borderStyle);
}

void TcxContainerStyle::WriteColor(TColor color) { WriteValue(svColor, m_color, color, color == m_color); }

void TcxContainerStyle::WriteEdges(TcxBorders edges)
{
    // Root-only values are forwarded to the root style.
    if (!IsRootStyle()) return RootStyle()->WriteEdges(edges);
    WriteValue(svEdges, m_edges, edges, edges == m_edges);
}

void TcxContainerStyle::WriteFont(TFont* font)
{
    if (!IsRootStyle()) return RootStyle()->WriteFont(font);
    if (m_directAccess) {
        // A direct-access root keeps the given font by pointer instead of copying it; null returns
        // it to its own font.
        m_font = font ? font : m_ownFont.get();
        m_assignedValues |= StyleValueBit(svFont);
        return;
    }
    // A null font is ignored; copying raises the font's change event, which marks the font
    // assigned.
    if (font) m_ownFont->Assign(font);
}

void TcxContainerStyle::WriteHotTrack(bool value)
{
    if (!IsRootStyle()) return RootStyle()->WriteHotTrack(value);
    WriteValue(svHotTrack, m_hotTrack, value, value == m_hotTrack);
}

void TcxContainerStyle::WriteShadow(bool value)
{
    if (!IsRootStyle()) return RootStyle()->WriteShadow(value);
    WriteValue(svShadow, m_shadow, value, value == m_shadow);
}

void TcxContainerStyle::WriteTextColor(TColor color)
{
    // Sameness is judged against the text colour read now, inherited or not, while most writers
    // compare with the stored field.
    WriteValue(svTextColor, m_textColor, color, color == ReadTextColor());
}

void TcxContainerStyle::WriteTextStyle(unsigned style)
{
    WriteValue(svTextStyle, m_textStyle, style, style == ReadTextStyle());
}

void TcxContainerStyle::WriteTransparentBorder(bool value)
{
    if (!IsRootStyle()) return RootStyle()->WriteTransparentBorder(value);
    WriteValue(svTransparentBorder, m_transparentBorder, value, value == m_transparentBorder);
}

void TcxContainerStyle::HandleFontChange(platform::TObject*)
{
    // Only changes from outside RefreshFont mark the font assigned; m_fontLock is raised while the
    // refresh copies a font in.
    if (m_fontLock == 0) m_assignedValues |= StyleValueBit(svFont);
    NotifyChanged();
}

void TcxContainerStyle::RefreshFont()
{
    // Refreshes only a font not assigned here: from the controller's font when it assigned one,
    // otherwise to a default font unless the container takes its parent's font.
    if (m_directAccess || (m_assignedValues & StyleValueBit(svFont))) return;
    ++m_fontLock;
    TcxStyleController* controller = ControllerInEffect();
    const TcxContainer* container = OwnerContainer();
    if (controller && controller->Style().HasAssignedValue(svFont)) {
        m_ownFont->Assign(&controller->Style().ReadFont());
    } else if (!container || !container->ParentFont()) {
        const TFont defaultFont;
        m_ownFont->Assign(&defaultFont);
    }
    --m_fontLock;
}

// ---- controllers

bool TcxContainerStyle::IsControllerReachable(TcxStyleController* controller) const
{
    // Follows the candidate through each controller's own controller; meeting the controller that
    // owns this style means the assignment would close a loop.
    const TcxStyleController* own = StyleControllerOfOwner();
    TcxStyleController* c = controller;
    for (int depth = 0; c && depth < kMaxControllerDepth; ++depth) {
        if (c == own) return true;
        c = c->Style().m_styleController;
    }
    return c != nullptr;  // a chain too long to follow counts as a loop
}

void TcxContainerStyle::WriteStyleController(TcxStyleController* controller)
{
    // Only the root style holds the controller.
    if (!IsRootStyle()) return RootStyle()->WriteStyleController(controller);
    const TcxStyleController* owner = StyleControllerOfOwner();
    // The default controller's own style never takes a controller.
    if (owner && owner == DefaultStyleController()) return;
    if (!controller) controller = FallbackStyleController();
    // null means the fallback; a controller that would form a loop is refused without notice.
    if (controller && owner && IsControllerReachable(controller)) return;
    if (controller == m_styleController) return;
    if (m_styleController) m_styleController->DetachStyle(this);
    m_styleController = controller;
    if (m_styleController) m_styleController->AttachStyle(this);
    StyleControllerChanged(m_styleController);
}

void TcxContainerStyle::StyleControllerChanged(TcxStyleController*)
{
    // The font refresh reports a change of its own: one notice for both.
    BeginUpdate();
    RefreshFont();
    NotifyChanged();
    EndUpdate();
}

void TcxContainerStyle::StyleControllerFreed(TcxStyleController* controller)
{
    // Only a root style attached to this very controller responds.
    if (!IsRootStyle() || controller != m_styleController) return;
    controller->DetachStyle(this);
    m_styleController = nullptr;
    TcxStyleController* fallback = FallbackStyleController();
    // The fallback is skipped when it is the controller being freed or is itself being destroyed;
    // the style is then left without a controller.
    if (fallback && (fallback == controller || fallback->IsDestroying())) fallback = nullptr;
    if (fallback) {
        m_styleController = fallback;
        fallback->AttachStyle(this);
    }
    StyleControllerChanged(m_styleController);
}

// ---- assign, reset, streaming

void TcxContainerStyle::Assign(const TPersistent* source)
{
    const auto* style = dynamic_cast<const TcxContainerStyle*>(source);
    if (!style) return TcxInterfacedPersistent::Assign(source);
    if (style == this) return;
    BeginUpdate();
    // EndUpdate tells the style's owner, who may throw: on success it runs outside the guard.
    auto endOnFailure = qScopeGuard([this] { EndUpdate(); });
    if (IsRootStyle()) {
        // Controller and look-and-feel are copied only onto a root style.
        WriteStyleController(style->ReadStyleController());
        ReadLookAndFeel().Assign(&style->ReadLookAndFeel());
    }
    m_borderColor = style->m_borderColor;
    m_borderStyle = style->m_borderStyle;
    m_edges = style->m_edges;
    m_hotTrack = style->m_hotTrack;
    m_shadow = style->m_shadow;
    m_transparentBorder = style->m_transparentBorder;
    m_color = style->m_color;
    // The source's text colour and style are read as they take effect, including any inherited
    // from its controller.
    const TColor textColor = style->ReadTextColor();
    const unsigned textStyle = style->ReadTextStyle();
    if (m_directAccess) {
        // A direct-access root points at the source's font instead of copying it.
        if (IsRootStyle()) m_font = &style->ReadFont();
        m_textColor = textColor;
    } else {
        if (IsRootStyle()) {
            m_ownFont->Assign(&style->ReadFont());
            // A direct-access source keeps its text colour apart from its font, so the colour is
            // put into the copy.
            if (style->m_directAccess) m_ownFont->SetColor(textColor);
        }
        m_textColor = textColor;
        m_textStyle = textStyle;
    }
    m_assignedValues = style->m_assignedValues;
    NotifyChanged();
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxContainerStyle::ResetToDefaults()
{
    BeginUpdate();
    // EndUpdate tells the style's owner, who may throw: on success it runs outside the guard.
    auto endOnFailure = qScopeGuard([this] { EndUpdate(); });
    // Clearing every bit hands all values back to the controller and fallbacks.
    m_assignedValues = 0;
    if (IsRootStyle()) {
        ReadLookAndFeel().ResetAssignedValues();
        if (TcxContainer* container = OwnerContainer()) {
            // The container first stops following the parent's colour and starts following its
            // parent's font.
            container->SetParentColor(false);
            container->SetParentFont(true);
        } else if (!m_directAccess) {
            RefreshFont();
        }
        // Parent colour comes back only when the container defaults to it and the controller
        // assigns no colour.
        if (TcxContainer* container = OwnerContainer(); container && container->DefaultsToParentColor()) {
            TcxStyleController* controller = ControllerInEffect();
            const bool controllerColor =
                controller && (controller->Style().ReadAssignedValues() & StyleValueBit(svColor));
            if (!controllerColor) container->SetParentColor(true);
        }
    }
    NotifyChanged();
    endOnFailure.dismiss();
    EndUpdate();
}

void TcxContainerStyle::DefineProperties(platform::TFiler& filer)
{
    // Reading goes through the style's Write methods, as setting the property does; storing
    // depends on IsValueStored for the value.
    const auto defineColor = [&](const QString& name, const TColor& field, void (TcxContainerStyle::*write)(TColor),
                                 int index) {
        filer.DefineProperty(
            name, [this, write](TReader& r) { (this->*write)(TColor(r.ReadInteger())); },
            [&field](TWriter& w) { w.WriteInteger(field); }, IsValueStored(index));
    };
    const auto defineBoolean = [&](const QString& name, const bool& field, void (TcxContainerStyle::*write)(bool),
                                   int index) {
        filer.DefineProperty(
            name, [this, write](TReader& r) { (this->*write)(r.ReadBoolean()); },
            [&field](TWriter& w) { w.WriteBoolean(field); }, IsValueStored(index));
    };
    defineColor(QStringLiteral("BorderColor"), m_borderColor, &TcxContainerStyle::WriteBorderColor, svBorderColor);
    filer.DefineProperty(
        QStringLiteral("BorderStyle"),
        [this](TReader& r) { WriteBorderStyle(TcxContainerBorderStyle(r.ReadNamedIdent(kBorderStyleNames))); },
        [this](TWriter& w) { w.WriteIdent(QString::fromLatin1(kBorderStyleNames[m_borderStyle])); },
        IsValueStored(svBorderStyle));
    defineColor(QStringLiteral("Color"), m_color, &TcxContainerStyle::WriteColor, svColor);
    filer.DefineProperty(
        QStringLiteral("Edges"), [this](TReader& r) { WriteEdges(r.ReadNamedSet(kEdgeNames)); },
        [this](TWriter& w) { w.WriteNamedSet(m_edges, kEdgeNames); }, IsValueStored(svEdges));
    defineBoolean(QStringLiteral("HotTrack"), m_hotTrack, &TcxContainerStyle::WriteHotTrack, svHotTrack);
    defineBoolean(QStringLiteral("Shadow"), m_shadow, &TcxContainerStyle::WriteShadow, svShadow);
    defineColor(QStringLiteral("TextColor"), m_textColor, &TcxContainerStyle::WriteTextColor, svTextColor);
    filer.DefineProperty(
        QStringLiteral("TextStyle"), [this](TReader& r) { WriteTextStyle(r.ReadNamedSet(kFontStyleNames)); },
        [this](TWriter& w) { w.WriteNamedSet(m_textStyle, kFontStyleNames); }, IsValueStored(svTextStyle));
    defineBoolean(QStringLiteral("TransparentBorder"), m_transparentBorder, &TcxContainerStyle::WriteTransparentBorder, svTransparentBorder);
    // The font's parts are streamed only for a root that owns its font; a direct-access root
    // points at a font it does not own.
    if (IsRootStyle() && !m_directAccess) {
        // The font's own properties, as a form stores a font; reading one assigns the font.
        const bool fontStored = IsValueStored(svFont);
        TFont& font = *m_ownFont;
        filer.DefineProperty(
            QStringLiteral("Font.Color"), [&font](TReader& r) { font.SetColor(TColor(r.ReadInteger())); },
            [&font](TWriter& w) { w.WriteInteger(font.Color()); }, fontStored);
        filer.DefineProperty(
            QStringLiteral("Font.Height"), [&font](TReader& r) { font.SetHeight(r.ReadInt()); },
            [&font](TWriter& w) { w.WriteInteger(font.Height()); }, fontStored);
        filer.DefineProperty(
            QStringLiteral("Font.Name"), [&font](TReader& r) { font.SetName(r.ReadString()); },
            [&font](TWriter& w) { w.WriteString(font.Name()); }, fontStored);
        filer.DefineProperty(
            QStringLiteral("Font.Style"), [&font](TReader& r) { font.SetStyle(r.ReadNamedSet(kFontStyleNames)); },
            [&font](TWriter& w) { w.WriteNamedSet(font.Style(), kFontStyleNames); }, fontStored);
    }
    if (IsRootStyle()) filer.DefinePersistent(QStringLiteral("LookAndFeel"), &ReadLookAndFeel());
    if (IsRootStyle())
        filer.DefineProperty(
            QStringLiteral("IsFontAssigned"),
            [this](TReader& r) {
                // The stored value is read and ignored; the entry's presence alone marks the font
                // assigned, and it is written as true whenever the font is stored.
                r.ReadBoolean();
                m_assignedValues |= StyleValueBit(svFont);
            },
            [](TWriter& w) { w.WriteBoolean(true); }, IsValueStored(svFont));
}

// ---- the four state styles ------------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* owner, TcxContainerStyleClass styleClass)
{
    m_styles[cssNormal] = styleClass->Create(owner, false, nullptr, cssNormal);
    // The focused, disabled and hot styles take the normal style as their parent.
    for (int state : {cssFocused, cssDisabled, cssHot})
        m_styles[state] = styleClass->Create(owner, false, m_styles[cssNormal].get(), state);
}

TcxContainerStyles::~TcxContainerStyles()
{
    // Destroyed from cssHot down, so the normal style, parent of the others, goes last.
    for (int state = cssHot; state >= cssNormal; --state) m_styles[state].reset();
}

void TcxContainerStyles::SetOnChanged(const TNotifyEvent& handler)
{
    for (auto& style : m_styles) style->OnChanged = handler;
}

void TcxContainerStyles::DefineStoredStyles(platform::TFiler& filer) const
{
    filer.DefinePersistent(QStringLiteral("Style"), &NormalStyle());
    filer.DefinePersistent(QStringLiteral("StyleDisabled"), &DisabledStyle());
    filer.DefinePersistent(QStringLiteral("StyleFocused"), &FocusedStyle());
    filer.DefinePersistent(QStringLiteral("StyleHot"), &HotStyle());
}

// ---- style controller -----------------------------------------------------------------------

TcxStyleController::TcxStyleController(platform::TComponent* owner) : TComponent(owner) {}

TcxStyleController::~TcxStyleController()
{
    m_destroying = true;
    // A copy is walked because StyleControllerFreed detaches each style and so shrinks
    // m_listeners.
    const std::vector<TcxContainerStyle*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->StyleControllerFreed(this);
    // A dying default controller clears the default slot.
    if (DefaultStyleController() == this) SetDefaultStyleController(nullptr);
    m_styles.reset();
    m_listeners.clear();
}

TcxContainerStyles& TcxStyleController::Styles() const
{
    // Created on first use; while m_changeLock is raised, style changes do not reach Changed.
    if (!m_styles) {
        auto* self = const_cast<TcxStyleController*>(this);
        m_styles = StylesClass()->Create(self, StyleClass());
        m_styles->SetOnChanged([self](platform::TObject*) {
            if (self->m_changeLock == 0) self->Changed();
        });
    }
    return *m_styles;
}

void TcxStyleController::Changed()
{
    // OnStyleChanged fires even during destruction; the listening styles are told only otherwise.
    if (OnStyleChanged) OnStyleChanged(this);
    if (m_destroying) return;
    const std::vector<TcxContainerStyle*> listeners = m_listeners;
    for (TcxContainerStyle* style : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), style) != m_listeners.end())
            style->StyleControllerChanged(this);
}

void TcxStyleController::Loaded()
{
    TComponent::Loaded();
    Changed();
}

void TcxStyleController::AttachStyle(TcxContainerStyle* style)
{
    // A style already listening is not added again; its look-and-feel follows the controller's.
    if (std::find(m_listeners.begin(), m_listeners.end(), style) != m_listeners.end()) return;
    m_listeners.push_back(style);
    style->ReadLookAndFeel().AttachToMaster(&Style().ReadLookAndFeel());
}

void TcxStyleController::DetachStyle(TcxContainerStyle* style)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), style);
    if (it == m_listeners.end()) return;
    m_listeners.erase(it);
    // The detached style's look-and-feel follows no master any more.
    style->ReadLookAndFeel().AttachToMaster(nullptr);
}

void TcxStyleController::ReadPixelsPerInch(int value)
{
    if (value == m_pixelsPerInch) return;
    m_pixelsPerInch = value;
    // Assigned fonts are scaled from the stored DPI to the screen's; a stored 96 with a screen of
    // 144 turns height -12 into -18.
    const int screen = ScreenDPI().cy;
    // The scaled fonts report their changes as one.
    ++m_changeLock;
    // A DPI of zero or equal to the screen's scales nothing, but the change is still announced
    // once.
    if (m_pixelsPerInch != 0 && m_pixelsPerInch != screen)
        for (int state = cssNormal; state <= cssHot; ++state) {
            TcxContainerStyle& style = Styles().StyleOfState(state);
            if (style.ReadAssignedValues() & StyleValueBit(svFont))
                style.ReadFont().SetHeight(platform::MulDiv(style.ReadFont().Height(), screen, m_pixelsPerInch));
        }
    --m_changeLock;
    Changed();
}

void TcxStyleController::DefineProperties(platform::TFiler& filer)
{
    filer.DefineProperty(
        QStringLiteral("PixelsPerInch"), [this](TReader& r) { ReadPixelsPerInch(r.ReadInt()); },
        [](TWriter& w) { w.WriteInteger(ScreenDPI().cy); }, true);
    Styles().DefineStoredStyles(filer);
}

}  // namespace cx
