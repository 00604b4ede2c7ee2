/*
 * Tests the instance in Awake, so managers kept from an earlier scene are not doubled.
 */
#include "match/LevelTester.h"

#include "match/GameManager.h"
#include "platform/core/Engine.h"

void LevelTester::Awake() {
    if (!GameManager::instance) InstantiateManagers();
}

void LevelTester::InstantiateManagers() {
    Instantiate(TemplateRef{MANAGERS_TEMPLATE});
}
