/*
 * Puts both audio components in TypeRegistry, where ContentLoader looks up type names.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioListener>();
}
