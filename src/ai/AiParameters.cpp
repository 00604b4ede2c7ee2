/*
 * Keeps the two tuning sets in file-local storage and points the shared pointers at them on every
 * read, so reading needs no earlier set-up call. The initialisers follow the struct's field order.
 */
#include "ai/AiParameters.h"

#include "ui/OptionsUi.h"

namespace {
AiParameters easy{0.3f, 0.1f, 1.5f, 0.2f, 1.0f, 2.0f, 0.02f, 0.01f, 0.1f, 1.0f, 2.5f, 0.5f};
AiParameters normal{0.1f, 0.05f, 0.5f, 0.1f, 0.5f, 1.0f, 0.01f, 0.002f, 0.05f, 2.0f, 1.0f, 0.15f};
}  // namespace

void AiParameters::SetupParameters() {
    PARAMETERS_EASY = &easy;
    PARAMETERS_NORMAL = &normal;
}

AiParameters AiParameters::PARAMETERS() {
    SetupParameters();
    return OptionsUi::GetOptions().difficulty == OptionsUi::DIFFICULTY_EASY ? *PARAMETERS_EASY
                                                                            : *PARAMETERS_NORMAL;
}
