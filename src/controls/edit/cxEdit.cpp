// The process-wide objects of the edit framework and its start-up.
#include "controls/edit/cxEdit.h"

#include "controls/core/cxControls.h"
#include "controls/data/cxFilterConsts.h"

#include "platform/Controls.h"

#include <memory>

namespace cx {

namespace {

// The three objects the unit owns: the registry and the repository are made on first request, the
// style controller at start-up, and finish frees all three.
struct EditUnitState {
    std::unique_ptr<TcxRegisteredClasses> propertiesRegistry;
    std::unique_ptr<TcxEditRepository> defaultRepository;
    std::unique_ptr<TcxEditStyleController> sharedStyleController;
};

// A function-local static, so the state exists from its first call, whichever accessor runs first.
EditUnitState& UnitState()
{
    static EditUnitState state;
    return state;
}

void StartEditUnit()
{
    // Our own picture: the panning cursor the control base draws.
    platform::SetCursorShape(crcxEditMouseWheel, MakeLibraryCursor(crFullScroll));
    EditUnitState& state = UnitState();
    state.sharedStyleController = std::make_unique<TcxEditStyleController>();
    // SharedEditStyleController returns null before start-up and after finish.
    SetDefaultStyleController(state.sharedStyleController.get());
    SetFilterStringLoaderHook([](const TResStringRec& resString) { return LoadLocalizedString(resString); });
}

void FinishEditUnit()
{
    EditUnitState& state = UnitState();
    SetFilterStringLoaderHook(nullptr);
    state.propertiesRegistry.reset();
    state.defaultRepository.reset();
    // Only our own controller is withdrawn as default before it is freed, so the default never
    // points at it; another controller set meanwhile stays.
    if (DefaultStyleController() == state.sharedStyleController.get()) SetDefaultStyleController(nullptr);
    state.sharedStyleController.reset();
}

}  // namespace

TcxRegisteredClasses& EditPropertiesClassRegistry()
{
    auto& registry = UnitState().propertiesRegistry;
    // Made on first request, even after finish has reset it; it is kept sorted from then on.
    if (!registry) {
        registry = std::make_unique<TcxRegisteredClasses>(false);
        registry->ChangeSorted(true);
    }
    return *registry;
}

TcxEditRepository& DefaultEditRepositoryInstance()
{
    auto& repository = UnitState().defaultRepository;
    if (!repository) repository = std::make_unique<TcxEditRepository>();
    return *repository;
}

TcxEditStyleController* SharedEditStyleController() { return UnitState().sharedStyleController.get(); }

bool StandardDrawingEmulated() { return false; }

// StartEditUnit runs at start-up and FinishEditUnit at finalization.
platform::TUnitInitialization cxEditUnit() { return {"cxEdit", StartEditUnit, FinishEditUnit}; }

}  // namespace cx
