// The edit session: the one way a change of an editor's shown text goes in. Every road (a typed
// key, a paste, a drop, an input method's commit, the program, the mask's own writes) hands the
// session one change; the session asks the editor whether it may be made, lets the editor's rules
// shape it (letter case, length limit, list items, mask), has the editor write it and signals it
// once. The session knows no widget: the editor is its client.
#pragma once

#include <QString>

#include <functional>

namespace cx {

// Where a change of the shown text comes from.
enum class TcxEditOrigin { eoTyped, eoPasted, eoDropped, eoComposed, eoProgram, eoMask };

// `Length` UTF-16 units from `Start` replaced by `Text`.
struct TcxEditChange {
    int Start = 0;
    int Length = 0;
    QString Text;
    TcxEditOrigin Origin = TcxEditOrigin::eoProgram;
    // The editing permission was asked already on the way in (a key filtered before it typed), or
    // is not the change's to ask (a paste the program makes into an editor without the focus).
    bool PermissionSettled = false;

    // A change the user makes, which the editing permission and the typing rules govern.
    bool ByUser() const { return Origin != TcxEditOrigin::eoProgram && Origin != TcxEditOrigin::eoMask; }
};

// What a change makes of the text and where the caret goes afterwards.
struct TcxEditOutcome {
    QString Text;
    int Caret = 0;
};

// How an edit leaves the editor through its commit.
enum class TcxEditCommitReason { ecrEnter, ecrExit, ecrHostPost, ecrDataUpdate, ecrPopupAccept, ecrImmediatePost };

// The editor's side of its session.
class IcxEditSessionClient {
public:
    virtual ~IcxEditSessionClient() = default;
    // The text shown now.
    virtual QString SessionText() const = 0;
    // Whether the user may change the text now (read-only state, data, OnEditing).
    virtual bool SessionMayEdit(const TcxEditChange& change) = 0;
    // The editor's rules on the change; false refuses it and leaves the text as it is. The
    // outcome arrives holding the text shown.
    virtual bool SessionApplyRules(const TcxEditChange& change, TcxEditOutcome& outcome) = 0;
    // Shows the outcome (the line edit's text and caret).
    virtual void SessionWrite(const TcxEditChange& change, const TcxEditOutcome& outcome) = 0;
    // The outcome is shown: the mask mode learns of it and the change is signalled.
    virtual void SessionChanged(const TcxEditChange& change) = 0;
};

class TcxEditSession {
public:
    explicit TcxEditSession(IcxEditSessionClient& client) : m_client(client) {}
    TcxEditSession(const TcxEditSession&) = delete;
    TcxEditSession& operator=(const TcxEditSession&) = delete;

    // Makes one change; false when it was refused (nothing changed then). A change that leaves
    // the text as it was still places the caret but signals nothing.
    bool Apply(TcxEditChange change);
    // The whole text replaced.
    bool ReplaceAll(const QString& text, TcxEditOrigin origin);
    // A change only the line edit can make (its undo): the permission asked as for `origin`, no
    // rules (the text was the editor's before), `write` makes it, one signal when the text changed.
    bool ApplyNative(TcxEditOrigin origin, const std::function<void()>& write);

    // A write of the session is under way: changes the shown text reports now are the session's.
    bool Writing() const { return m_writing > 0; }
    // A change of the shown text that did not come through Apply: logged and counted.
    void NoteUnroutedChange(const QString& where);
    int UnroutedChanges() const { return m_unrouted; }

private:
    IcxEditSessionClient& m_client;
    int m_writing = 0;
    int m_unrouted = 0;
    int m_signals = 0;
};

}  // namespace cx
