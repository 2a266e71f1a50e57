// The program's ordered start-up list: each unit's initialization runs in list order, and the
// finalizations of the units that started run in reverse. main runs the program's list after the
// application object exists; tests run the initializations they need.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct TUnitInitialization {
    std::string Name;
    std::function<void()> Initialize;
    std::function<void()> Finalize;  // may be empty
};

class TUnitInitList {
public:
    explicit TUnitInitList(std::vector<TUnitInitialization> units);
    ~TUnitInitList();  // finalizes whatever is still initialized
    TUnitInitList(const TUnitInitList&) = delete;
    TUnitInitList& operator=(const TUnitInitList&) = delete;

    // Runs every initialization not yet run. When one throws, the units started before it are
    // finalized and the exception goes on to the caller.
    void InitializeAll();
    void FinalizeAll();

    size_t InitializedCount() const { return m_initialized; }

private:
    std::vector<TUnitInitialization> m_units;
    size_t m_initialized = 0;
};

}  // namespace platform
