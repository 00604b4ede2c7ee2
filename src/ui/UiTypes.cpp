/*
 * Registers the UI component types in one call. OptionsUi is not among them, being a plain class
 * of static functions and not a Component.
 */
#include "match/GameTypes.h"
#include "ui/IngameMenuUi.h"
#include "ui/IngameUi.h"
#include "ui/IntroSkip.h"
#include "ui/LevelListMenu.h"
#include "ui/LoadoutUi.h"
#include "ui/MinimapUi.h"
#include "ui/OwnerIndicator.h"

void RegisterUiTypes() {
    TypeRegistry::Register<IngameUi>();
    TypeRegistry::Register<MinimapUi>();
    TypeRegistry::Register<IntroSkip>();
    TypeRegistry::Register<LevelListMenu>();
    TypeRegistry::Register<LoadoutUi>();
    TypeRegistry::Register<IngameMenuUi>();
    TypeRegistry::Register<OwnerIndicator>();
}
