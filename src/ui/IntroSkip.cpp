/*
 * Loads the scene at `nextBuildIndex` as soon as the component starts.
 */
#include "ui/IntroSkip.h"

#include "platform/core/Engine.h"

void IntroSkip::Start() {
    Engine::Current().scenes.LoadScene(nextBuildIndex);
}
