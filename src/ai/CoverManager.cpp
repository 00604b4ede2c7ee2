#include "ai/CoverManager.h"

void CoverManager::StartGame() {}
