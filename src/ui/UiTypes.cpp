/*
 * Makes the UI's component classes known to the TypeRegistry and binds one menu method to a name
 * for UI calls. It holds no state and does all its work in a single function.
 */
#include "match/GameTypes.h"
#include "platform/ui/UiCall.h"
#include "ui/ActorBlip.h"
#include "ui/CommandMap.h"
#include "ui/CommandMapData.h"
#include "ui/CommandRoomCamera.h"
#include "ui/CommandRoomUi.h"
#include "ui/DeltaYawGui.h"
#include "ui/DropdownExplanation.h"
#include "ui/GotoMenu.h"
#include "ui/HeadingGuide.h"
#include "ui/IngameMenuUi.h"
#include "ui/IngameUi.h"
#include "ui/LoadoutUi.h"
#include "ui/MainMenu.h"
#include "ui/MinimapCamera.h"
#include "ui/MinimapUi.h"
#include "ui/OptionsUi.h"
#include "ui/OwnerIndicator.h"
#include "ui/PitchRollGuide.h"
#include "ui/RollGuide.h"
#include "ui/Splash.h"
#include "ui/SplashRotor.h"

// A UI component class that has to be found through the registry needs its own line here, along
// with its header above.
void RegisterUiTypes() {
    TypeRegistry::Register<IngameUi>();
    TypeRegistry::Register<HeadingGuide>();
    TypeRegistry::Register<PitchRollGuide>();
    TypeRegistry::Register<RollGuide>();
    TypeRegistry::Register<DeltaYawGui>();
    TypeRegistry::Register<CommandMapData>();
    TypeRegistry::Register<CommandMap>();
    TypeRegistry::Register<CommandRoomCamera>();
    TypeRegistry::Register<CommandRoomUi>();
    TypeRegistry::Register<DropdownExplanation>();
    TypeRegistry::Register<MinimapUi>();
    TypeRegistry::Register<GotoMenu>();
    TypeRegistry::Register<Splash>();
    TypeRegistry::Register<SplashRotor>();
    TypeRegistry::Register<MainMenu>();
    TypeRegistry::Register<OptionsUi>();
    TypeRegistry::Register<LoadoutUi>();
    TypeRegistry::Register<IngameMenuUi>();
    TypeRegistry::Register<OwnerIndicator>();
    TypeRegistry::Register<MinimapCamera>();
    TypeRegistry::Register<ActorBlip>();
    // The compiler checks the member pointer but not the string, so renaming the method leaves the
    // registered name as it was, while changing the string breaks whatever looks the call up by
    // it.
    UiCalls::Register<MainMenu>("StartLevel", &MainMenu::StartLevel);
}
