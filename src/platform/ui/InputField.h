#pragma once
// A one-line text entry: a tap focuses it, typed text is appended (filtered
// by the content type), Backspace removes the last character, Return or a tap
// elsewhere ends the edit. The text component shows the text; the placeholder
// shows while it is empty.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCall.h"

enum class InputContentType : uint8_t { Standard, IntegerNumber, DecimalNumber };
template <>
struct EnumNames<InputContentType> {
    static constexpr std::array names{"Standard", "IntegerNumber", "DecimalNumber"};
};

class InputField : public Selectable {
    FRONTLINE_COMPONENT(InputField, Selectable)
public:
    std::string text;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;  // characters; 0: none
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    std::vector<UiCall> onEndEditCalls;  // "onEndEdit" in content

    void SetText(const std::string& value);
    bool IsFocused() const;
    Event<const std::string&>& onValueChanged() { return *onValueChanged_; }
    Event<const std::string&>& onEndEdit() { return *onEndEdit_; }

    void OnPointerClick(const PointerEventData& e) override;
    // The UI calls this when focus moves away.
    void EndEdit();

    static void DeclareFields(FieldTable<InputField>& f);

protected:
    void Start() override;
    void Update() override;  // typing while focused

private:
    bool Accepts(const std::string& candidate) const;
    void Refresh();
    Transient<Event<const std::string&>> onValueChanged_;
    Transient<Event<const std::string&>> onEndEdit_;
};
