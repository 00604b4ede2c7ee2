#pragma once
// The main menu: sets up a match (game modes, victory score, number of bots
// and how they divide between the teams, wave period), opens the options and
// the publisher's pages, and starts a level by name. The settings are written
// into the persistent match objects (GameManager, ActorManager) just before
// the level loads; a match started here always runs without vehicles.
//
// The menu builds its widgets under its own object (a canvas) when created:
// a level button per playable scene of the build list, labelled with the
// level's title from `levelTitles` ("scene name=title") and its scene name.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Button;
class InputField;
class Slider;
class Text;
class Toggle;

class MainMenu : public Component {
    FRONTLINE_COMPONENT(MainMenu, Component)
public:
    static constexpr int FIRST_LEVEL_INDEX = 2;
    static constexpr const char* COMMAND_ROOM_SCENE = "command_room";  // outside the build order

    std::vector<std::string> levelTitles;  // "valley=山谷"

    Ref<Object> menuContent;
    Ref<Toggle> assaultModeToggle, reverseModeToggle, nightModeToggle, noVehiclesToggle;
    Ref<InputField> victoryScoreInput, numberActorsInput, respawnTimeInput;
    Ref<Slider> botBalanceSlider;  // 0..1: share of the bots on team 1 (red)
    Ref<Text> teamSplitText;

    void StartLevel(const std::string& levelName);
    void SaveGameSettings();
    void OpenOptions();
    void ShowMenu();
    void StartGame();
    void Quit();
    void Privacy();
    void Contact();
    void MoreGames();

    // Team 1's share of `bots` at balance `v`, to the nearest whole number (halves to even).
    static int Team1Bots(int bots, float v);
    // The balance slider's tint: blue at 0 through white at 0.5 to red at 1.
    static Rgba BalanceTint(float v);
    // A whole number, or nothing for any other text.
    static bool ParseWholeNumber(const std::string& text, int& out);
    // The level buttons, in build order.
    const std::vector<Ref<Button>>& LevelButtons() const { return levelButtons_; }

    static void DeclareFields(FieldTable<MainMenu>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Build();
    std::string TitleOf(const std::string& scene) const;
    void UpdateSplitText();
    std::vector<Ref<Button>> levelButtons_;
};
