#include "match/GameTypes.h"
#include "platform/core/ComponentType.h"
#include "ui/IntroSkip.h"
#include "ui/LevelListMenu.h"

void RegisterUiTypes() {
    TypeRegistry::Register<IntroSkip>();
    TypeRegistry::Register<LevelListMenu>();
}
