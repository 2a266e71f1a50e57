// Helpers of the suites of the shell's model: an in-memory folder with chosen children and
// injected failures, a view stand-in that records what reaches it, and a producer over a gatherer.
#pragma once

#include "ShellTestSupport.h"
#include "TestSupport.h"

#include "controls/shell/cxShellCommon_Items.h"
#include "controls/shell/cxShellCommon_Worker.h"

#include "platform/Controls.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace shelltest {

// An in-memory folder. Its children are set up before it is shared; the hooks and counters may be
// used from any thread.
class FakeFolder : public cx::IShellFolder {
public:
    struct Child {
        QString Name = {};
        TSFGAOF Attributes = 0;
        QString TypeName = {};
        QString IconName = {};
        QStringList Details = {};  // texts of columns 1, 2, ...
    };

    explicit FakeFolder(TItemIDList absolute = cx::VirtualFolderPidl("fake")) : m_absolute(std::move(absolute)) {}

    void Add(Child child) { m_children.push_back(std::move(child)); }
    static TItemIDList ChildId(const QString& name)
    {
        return TItemIDList::FromItem({cx::TcxShellItemKind::FileSystem, 0, name});
    }

    // Failure injection.
    bool FailEnumeration = false;
    QStringList UnreadableNames;  // their attributes cannot be read
    QStringList NamelessNames;    // their display names are empty
    // Runs at the start of every GetAttributesOf with the child's name; may block or throw.
    std::function<void(const QString& name)> OnAttributes;
    std::vector<cx::TcxShellColumnInfo> Columns;  // the folder's own columns, when any

    int AttributeCalls() const { return m_attributeCalls.load(); }

    TItemIDList AbsoluteIdList() const override { return m_absolute; }

    std::optional<std::vector<TItemIDList>> EnumObjects(cx::TSHContF flags) const override
    {
        if (FailEnumeration) return std::nullopt;
        std::vector<TItemIDList> ids;
        for (const Child& child : m_children) {
            const bool folder = child.Attributes & cx::SFGAO_FOLDER;
            const bool hidden = child.Attributes & cx::SFGAO_HIDDEN;
            if (folder ? !(flags & cx::SHCONTF_FOLDERS) : !(flags & cx::SHCONTF_NONFOLDERS)) continue;
            if (hidden && !(flags & cx::SHCONTF_INCLUDEHIDDEN)) continue;
            ids.push_back(ChildId(child.Name));
        }
        return ids;
    }

    std::optional<TSFGAOF> GetAttributesOf(const TItemIDList& id, TSFGAOF) const override
    {
        ++m_attributeCalls;
        const Child* child = Find(id);
        if (OnAttributes && child) OnAttributes(child->Name);
        if (!child || UnreadableNames.contains(child->Name)) return std::nullopt;
        return child->Attributes;
    }

    std::optional<QString> GetDisplayNameOf(const TItemIDList& id, cx::TSHGDNF) const override
    {
        const Child* child = Find(id);
        if (!child) return std::nullopt;
        return NamelessNames.contains(child->Name) ? QString() : child->Name;
    }

    TItemIDList ParseDisplayName(const QString& name) const override
    {
        for (const Child& child : m_children)
            if (child.Name == name) return ChildId(name);
        return {};
    }

    cx::IShellFolderPtr BindToObject(const TItemIDList&) const override { return nullptr; }

    int CompareIDs(int, const TItemIDList& a, const TItemIDList& b) const override
    {
        const QString na = cx::PidlFirstItemData(a)->Name, nb = cx::PidlFirstItemData(b)->Name;
        return na < nb ? -1 : nb < na ? 1 : 0;
    }

    cx::TcxShellItemTypeInfo GetTypeInfo(const TItemIDList& id) const override
    {
        const Child* child = Find(id);
        return child ? cx::TcxShellItemTypeInfo{child->TypeName, child->IconName, child->IconName}
                     : cx::TcxShellItemTypeInfo{};
    }

    std::optional<cx::TcxShellColumnInfo> GetColumnInfo(int column) const override
    {
        if (column < 0 || column >= int(Columns.size())) return std::nullopt;
        return Columns[std::size_t(column)];
    }

    std::optional<QString> GetDetailsOf(const TItemIDList& id, int column) const override
    {
        const Child* child = Find(id);
        if (!child || column < 1 || column > child->Details.size()) return std::nullopt;
        return child->Details[column - 1];
    }

private:
    const Child* Find(const TItemIDList& id) const
    {
        const std::optional<cx::TcxShellItemData> item = cx::PidlFirstItemData(id);
        if (!item) return nullptr;
        for (const Child& child : m_children)
            if (child.Name == item->Name) return &child;
        return nullptr;
    }

    TItemIDList m_absolute;
    std::vector<Child> m_children;
    mutable std::atomic<int> m_attributeCalls{0};
};

// Stands in for a view: records the shell messages that reach it, sent or posted.
class RecordingOwner : public platform::TControl {
public:
    struct Received {
        unsigned Number;
        std::uintptr_t WParam;
        std::intptr_t LParam;
    };

    void Dispatch(platform::TMessage& message) override
    {
        if (message.Msg >= 0xB13B && message.Msg <= 0xB146) Messages.push_back({message.Msg, message.WParam, message.LParam});
        // What the worker listed is applied, as a view does.
        if (message.Kind == &cx::SCM_LISTED)
            for (cx::TcxCustomItemProducer* producer : Producers) producer->ApplyListing();
        platform::TControl::Dispatch(message);
    }

    int Count(unsigned number) const
    {
        return int(std::count_if(Messages.begin(), Messages.end(), [&](const Received& m) { return m.Number == number; }));
    }

    std::vector<Received> Messages;
    std::vector<cx::TcxCustomItemProducer*> Producers;  // those it applies listings of
};

// A producer over an injected gatherer; it posts an update for every request it completes.
class TestProducer : public cx::TcxCustomItemProducer {
public:
    TestProducer(platform::TControl* owner, cx::TcxShellItemsInfoGatherer* gatherer, bool background = false)
        : TcxCustomItemProducer(owner), m_gatherer(gatherer), m_background(background)
    {
        if (auto* recording = dynamic_cast<RecordingOwner*>(owner)) recording->Producers.push_back(this);
    }
    ~TestProducer() override
    {
        CancelItemRequests();
        if (auto* recording = dynamic_cast<RecordingOwner*>(OwnerControl())) std::erase(recording->Producers, this);
    }
    // Waits until what the worker listed is applied.
    bool Listed() { return testsupport::WaitUntil([this] { return !ListingPending(); }); }

    cx::TSHContF Flags = cx::SHCONTF_FOLDERS | cx::SHCONTF_NONFOLDERS;
    std::function<bool(const cx::TcxShellFolder&)> AddFolderFilter;
    std::atomic<int> Updates{0};

    using TcxCustomItemProducer::MutableDetailColumns;
    // A producer may be given another worker during its life.
    void UseGatherer(cx::TcxShellItemsInfoGatherer* gatherer) { m_gatherer = gatherer; }

protected:
    bool RequestsDetailsInBackground() const override { return m_background; }
    bool CanAddFolder(const cx::TcxShellFolder& folder) override { return !AddFolderFilter || AddFolderFilter(folder); }
    cx::TSHContF EnumerationFlags() const override { return Flags; }
    cx::TcxShellItemsInfoGatherer* InfoGatherer() const override { return m_gatherer; }
    bool ShowsToolTips() const override { return true; }
    void ItemUpdated(const cx::TcxShellItemRequest& request) override
    {
        ++Updates;
        PostItemUpdated(request);
    }

private:
    cx::TcxShellItemsInfoGatherer* m_gatherer;
    bool m_background;
};

}  // namespace shelltest
