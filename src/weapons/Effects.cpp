/*
 * Starts and stops particle effects; a system on the root handles its own children, otherwise each
 * one found below is switched singly.
 */
#include "weapons/Effects.h"

#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"

void PlayEffect(Object* root, bool withChildren) {
    if (!root) return;
    if (auto* p = root->GetComponent<ParticleSystem>()) {
        p->Play(withChildren);
        return;
    }
    // Each system is played without children, since the search already returns the nested ones.
    if (withChildren)
        for (ParticleSystem* p : root->GetComponentsInChildren<ParticleSystem>(true)) p->Play(false);
}

void StopEffect(Object* root, bool withChildren) {
    if (!root) return;
    if (auto* p = root->GetComponent<ParticleSystem>()) {
        p->Stop(withChildren);
        return;
    }
    if (withChildren)
        for (ParticleSystem* p : root->GetComponentsInChildren<ParticleSystem>(true)) p->Stop(false);
}
