/*
 * Edits a line of UTF-8 text while Ui's focus is on this object. Each Update builds the new text
 * in a local copy, passing typed characters through Accepts one by one, then hands the result to
 * SetText, which refreshes the widgets and notifies once per frame at most. SetText itself applies
 * no filter, so text set from code may break the content type or limit.
 */
#include "platform/ui/InputField.h"

#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace {
size_t CountCodepoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void PopCodepoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Stops once the lead byte is removed, so a backspace never leaves half a character.
        if ((c & 0xC0) != 0x80) break;
    }
}
}  // namespace

void InputField::SetText(const std::string& value) {
    // Update calls this every focused frame; without the early return, subscribers would run even
    // when nothing was typed.
    if (value == text) return;
    text = value;
    Refresh();
    Ref<InputField> self(this);
    onValueChanged_->Invoke(text);
}

bool InputField::IsFocused() const {
    return Ui::Focused() == &object();
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (interactable) Ui::SetFocus(&object());
}

void InputField::EndEdit() {
    Ref<InputField> self(this);
    // Subscribers get a copy, so they may change the text or destroy the field while it is being
    // passed around.
    std::string value = text;
    onEndEdit_->Invoke(value);
    if (!self) return;
    std::vector<UiCall> calls = onEndEditCalls;
    for (const UiCall& call : calls) call.Invoke();
}

void InputField::Start() {
    Refresh();
}

void InputField::Update() {
    if (!IsFocused()) return;
    std::string next = text;
    for (size_t i = 0; i < Input::TypedText().size();) {
        // Whole UTF-8 characters at a time.
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(Input::TypedText()[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        std::string candidate = next + Input::TypedText().substr(i, len);
        // A refused character is dropped and the rest still get their turn: "1a2" typed into an
        // empty integer field gives "12".
        if (Accepts(candidate)) next = candidate;
        i += len;
    }
    if (Input::GetKeyDown(Key::Backspace)) PopCodepoint(next);
    SetText(next);
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Escape)) Ui::SetFocus(nullptr);
}

bool InputField::Accepts(const std::string& candidate) const {
    // A limit of zero or less means no limit.
    if (characterLimit > 0 && CountCodepoints(candidate) > static_cast<size_t>(characterLimit)) return false;
    // Checking the last character is enough, as the earlier ones were judged when they were typed.
    // The candidate must not be empty; Update always appends at least one byte.
    char last = candidate.back();
    switch (contentType) {
        case InputContentType::Standard:
            return last != '\n' && last != '\r';
        case InputContentType::IntegerNumber:
            return (last >= '0' && last <= '9') || (last == '-' && candidate.size() == 1);
        case InputContentType::DecimalNumber:
            if (last >= '0' && last <= '9') return true;
            if (last == '-') return candidate.size() == 1;
            // The first point must be the one just typed: for "1.5." find gives 1, not 3, so the
            // second is refused.
            if (last == '.') return candidate.find('.') == candidate.size() - 1;
            return false;
    }
    return false;
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->text = text;
    // The placeholder is hidden by fade, which leaves its authored colour untouched.
    if (Graphic* p = placeholder.Get()) p->SetFade(text.empty() ? 1.0f : 0.0f);
}

void InputField::DeclareFields(FieldTable<InputField>& f) {
    f.Add("text", &InputField::text)
        .Add("contentType", &InputField::contentType)
        .Add("characterLimit", &InputField::characterLimit)
        .Add("textComponent", &InputField::textComponent)
        .Add("placeholder", &InputField::placeholder)
        .Add("onEndEdit", &InputField::onEndEditCalls);
}
