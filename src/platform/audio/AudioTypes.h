#pragma once
// Registers the audio component classes (AudioSource, AudioListener).
void RegisterAudioTypes();
