#pragma once
// The Options dialog "XML Options": seven pages of controls beside the page list 1082, each
// control named by its number and bound to a setting through OptionsForm. The settings change
// only on OK, Save, Load and Default (and at once when "Normalize" is cleared); Cancel keeps
// what those already changed.
#include "visual/dialogs/OptionsForm.h"

#include <QDialog>
#include <QFont>

#include <functional>

namespace velmark {

class ColorExample;
class ColorSwatch;
struct ShellSession;

struct OptionsDialogSetup {
    bool documentLoaded = false;  // the case-sensitivity boxes are greyed
    QFont nameFont;               // the tree's element-name font, for the colour example
    QFont textFont;
    int itemHeight = 16;
    // The colour scheme was reset by Default on the colour page: the panes take it.
    std::function<void(const PaneColors&)> schemeReset;
};

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPages = 7;

    OptionsDialog(ShellSession& session, const OptionsDialogSetup& setup, QWidget* parent = nullptr);

    int Page() const { return m_page; }
    void ShowPage(int page);
    // The working copy of the eleven colours (the scheme takes it after OK).
    const ColorCopy& WorkingColors() const { return m_colors; }
    // The controls as values, and set from values.
    OptionsValues Values() const;
    void SetControls(const OptionsValues& values);

    // 1 "OK": the controls into the settings, the comparison values into the store, close.
    void accept() override;

private:
    void Build();
    QWidget* BuildValidationPage();
    QWidget* BuildComparisonPage();
    QWidget* BuildNormalizationPage();
    QWidget* BuildOutputPage();
    QWidget* BuildViewPage();
    QWidget* BuildColorsPage();
    QWidget* BuildAdvancedPage();
    void UpdateEnabling();
    void FillEncodingNames(int kind);
    void NormalizeClicked(bool on);
    // Fills the edit `edit` with a file or a program the user picks.
    enum class BrowseFor { File, Application };
    void Browse(int edit, BrowseFor what);
    void ShowColor();
    void ChangeColor();
    void Default();
    void LoadFile();
    void SaveFile();
    void Apply();

    ShellSession& m_session;
    OptionsDialogSetup m_setup;
    int m_page = 0;
    ColorCopy m_colors{};
    ColorSwatch* m_swatch = nullptr;
    ColorExample* m_example = nullptr;
};

// The help topic of each page.
inline constexpr const char* kOptionsPageTopics[OptionsDialog::kPages] = {
    "htm/valopt.htm", "htm/compopt.htm", "htm/normal.htm",  "htm/openout.htm",
    "htm/view.htm",   "htm/colors.htm",  "htm/advanced.htm"};

}  // namespace velmark
