#include "platform/navigation/NavigationTypes.h"

void RegisterNavigationTypes() {}
