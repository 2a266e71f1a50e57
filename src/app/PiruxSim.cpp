// The program block: the units' start-up, the application with its title, the frame window and
// the message loop.
#include "app/ProgramUnits.h"
#include "app/uAberturaPiruxSim.h"

#include "platform/Application.h"
#include "platform/SerialPort.h"

int main(int argc, char** argv)
{
    platform::TApplication app(argc, argv);
    // Stopping a run without a display ends the loop like closing the window, so the state is saved.
    platform::QuitOnTerminationSignals();
    platform::SetComPortLookup(app::ComPortFromEnvironment);
    // Destroyed before the application object: the finalizations run while it still exists.
    platform::TUnitInitList units(app::ProgramUnits());
    units.InitializeAll();
    platform::TApplication::SetTitle("Zarizuzuz de Bombas de Combustiveis");
    int result = 0;
    {
        // Closing the frame window ends the loop; destroying it saves the simulator's state
        // before the units finalize.
        app::TFormAberturaPiruxSim frame;
        frame.show();
        result = platform::TApplication::exec();
    }
    return result;
}
