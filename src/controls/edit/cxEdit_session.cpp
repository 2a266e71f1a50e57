/*
 * Routes editor text changes and value writes through one client. Apply clamps a change to the
 * text shown, asks permission for user changes, lets the client's rules build the outcome, writes
 * it and signals a change only when the text differs; ApplyNative wraps writes made outside Apply
 * and signals only if no Apply inside it signalled. m_writing counts writes in progress and
 * m_signals counts change signals, which is how ApplyNative tells the two apart. TcxRoadScope sets
 * the value road and clears the cached permission for its lifetime.
 */
#include "controls/edit/cxEdit_Session.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include <algorithm>
#include <limits>

namespace cx {

namespace {
// Debug messages of this category are off unless logging rules enable them, since its default
// threshold is warnings.
Q_LOGGING_CATEGORY(lcEditSession, "qelsim.edit.session", QtWarningMsg)
}  // namespace

bool TcxEditSession::Apply(TcxEditChange change)
{
    const QString before = m_client.SessionText();
    const int size = int(before.size());
    // For a five-character text, Start 7 and Length 3 become Start 5 and Length 0; Start 2 with
    // Length INT_MAX becomes Length 3.
    change.Start = std::clamp(change.Start, 0, size);
    change.Length = std::clamp(change.Length, 0, size - change.Start);
    if (change.ByUser() && !change.PermissionSettled) {
        const bool inserts = change.Origin == TcxEditOrigin::eoPasted || change.Origin == TcxEditOrigin::eoDropped ||
                             change.Origin == TcxEditOrigin::eoComposed;
        // A paste, drop or composition that the rules reject or that would leave the text
        // unchanged is refused before permission is asked.
        if (inserts && !Changes(change)) return false;
        if (!MayEdit(change)) return false;
    }
    TcxEditOutcome outcome;
    outcome.Text = before;  // shared, not copied: the rules start from the text shown
    if (!m_client.SessionApplyRules(change, outcome)) return false;
    const bool changed = outcome.Text != before;
    {
        ++m_writing;
        // The guard lowers the count even when the write throws.
        const QScopeGuard done([this] { --m_writing; });
        m_client.SessionWrite(change, outcome);
    }
    // The client writes even an unchanged outcome, but only a changed text is signalled.
    if (changed) {
        ++m_signals;
        m_client.SessionChanged(change);
    }
    return true;
}

bool TcxEditSession::Changes(TcxEditChange change)
{
    TcxEditOutcome outcome;
    outcome.Text = m_client.SessionText();
    const int size = int(outcome.Text.size());
    change.Start = std::clamp(change.Start, 0, size);
    change.Length = std::clamp(change.Length, 0, size - change.Start);
    const QString before = outcome.Text;
    return m_client.SessionApplyRules(change, outcome) && outcome.Text != before;
}

bool TcxEditSession::ReplaceAll(const QString& text, TcxEditOrigin origin)
{
    TcxEditChange change;
    change.Length = std::numeric_limits<int>::max();  // Apply cuts it to the text shown
    change.Text = text;
    change.Origin = origin;
    return Apply(change);
}

bool TcxEditSession::ApplyNative(TcxEditOrigin origin, const std::function<void()>& write)
{
    TcxEditChange change;
    change.Origin = origin;
    change.PermissionSettled = true;
    const QString before = m_client.SessionText();
    // The signal count before the write shows whether an Apply inside it signalled already.
    const int signalled = m_signals;
    {
        ++m_writing;
        const QScopeGuard done([this] { --m_writing; });
        write();
    }
    // A change made through Apply meanwhile (the key's own handling) was signalled already.
    if (m_signals == signalled && m_client.SessionText() != before) {
        ++m_signals;
        m_client.SessionChanged(change);
    }
    return true;
}

void TcxEditSession::SetValue(const platform::Variant& value, TcxEditValueWrite write)
{
    // A locked value blocks every write but a silent one.
    if (write != TcxEditValueWrite::evwSilent && m_client.SessionValueLocked()) return;
    if (!MayStoreValue()) return;
    m_client.SessionStoreValue(value, write);
}

TcxEditSession::TcxRoadScope::TcxRoadScope(TcxEditSession& session, TcxEditValueRoad road)
    : m_session(session), m_road(session.m_road), m_permission(session.m_permission)
{
    session.m_road = road;
    // -1 marks permission as not yet asked, so the first user edit in the scope asks the client.
    session.m_permission = -1;
}

TcxEditSession::TcxRoadScope::~TcxRoadScope()
{
    m_session.m_road = m_road;
    m_session.m_permission = m_permission;
}

bool TcxEditSession::MayEdit(const TcxEditChange& change)
{
    if (m_road != TcxEditValueRoad::evrUser) return m_client.SessionMayEdit(change);
    // On the user road the client is asked once and its answer reused until the road scope ends;
    // other roads ask on every edit.
    if (m_permission < 0) m_permission = m_client.SessionMayEdit(change) ? 1 : 0;
    return m_permission == 1;
}

void TcxEditSession::ValueStored(const platform::Variant& value)
{
    // Escape comes back to the last value the program gave or the editor took, not to the one it
    // had when it was entered.
    if (m_road == TcxEditValueRoad::evrProgram) m_restoreTarget = value;
}

void TcxEditSession::NoteUnroutedChange(const QString& where)
{
    ++m_unrouted;
    qCDebug(lcEditSession) << "a text change bypassed the edit session:" << where;
}

}  // namespace cx
