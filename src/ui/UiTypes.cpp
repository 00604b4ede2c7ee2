#include "match/GameTypes.h"
#include "ui/IngameUi.h"
#include "ui/MinimapUi.h"

void RegisterUiTypes() {
    TypeRegistry::Register<IngameUi>();
    TypeRegistry::Register<MinimapUi>();
}
