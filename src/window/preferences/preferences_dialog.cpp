// The preferences dialog's form: the page strip, the four pages and their rows.

#include "window/preferences/preferences_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/info/info_box.h"

namespace hv {
namespace {

// Every page grid uses four columns: the grey label, the control, the "?" help button and the
// "..." change button.
constexpr int kLabelColumn = 0;
constexpr int kControlColumn = 1;
constexpr int kHelpColumn = 2;
constexpr int kChangeColumn = 3;
// Width and height of the square "?" and "..." buttons, and the minimum height of the colour
// swatch.
constexpr int kSmallButton = 22;
constexpr int kLabelWidth = 110;
constexpr int kValueWidth = 250;

// Example: "optAutoLoad" and 2 give "optAutoLoad(2)", which is the object name each indexed
// control gets.
QString Indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace

// Runs the dialog modally. Its result is not read, since every change is stored the moment it is
// made.
void ShowPreferences(LightingDocument& document, WindowServices& window) {
    PreferencesDialog dialog(document, window);
    dialog.exec();
}

// A fixed-size tool window owned by the host widget. The pages and buttons must exist before
// ConnectControls, and the values are loaded last, once every control is in place.
PreferencesDialog::PreferencesDialog(LightingDocument& document, WindowServices& window)
    : QDialog(&window.HostWidget(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                        Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      document_(document),
      window_(window) {
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    // The default help viewer shows the help in an info box over this dialog. ShowHelp does
    // nothing while it is empty.
    helpViewer_ = [this](const QString& text, const QString& title) {
        ShowInfoBox(text, title, this);
    };

    // The strip picks the page, and the stacked widget holds the four page frames in the order
    // they are built.
    pageStrip_ = new PreferencesPageStrip(this);
    pages_ = new QStackedWidget(this);
    // Built in index order 0 to 3, so each frame's stack index equals the index BuildPage gets and
    // ShowPage can use one number for both.
    BuildStartupPage();
    BuildUndoDisplayPage();
    BuildSolutionPage();
    BuildFilterPage();
    // Creates the Help and Close buttons that the bottom row below lays out.
    BuildButtons();

    // Bottom row: Help at the left, Close at the right, with a stretch pushing them apart.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdGlobalHelp_);
    buttons->addStretch();
    buttons->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    // The strip keeps its own width at the left rather than stretching over the page.
    layout->addWidget(pageStrip_, 0, Qt::AlignLeft);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    // A fixed border: the dialog takes the size of its largest page.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectControls();
    // Starts on the first page. ShowPage sets the stack and the strip together.
    ShowPage(0);
    LoadSettingsIntoInterface();
}

// Keeps the stack and the strip on the same page, whether the strip or the constructor asks.
void PreferencesDialog::ShowPage(int page) {
    pages_->setCurrentIndex(page);
    pageStrip_->SetCurrentPage(page);
}

// Creates page `index` (0 to 3) as a captioned frame named "frm1" to "frm4", with a four-column
// grid. It records the frame in frames_ and appends it to the stack.
QGroupBox* PreferencesDialog::BuildPage(int index, const char* caption) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption));
    frame->setObjectName(QStringLiteral("frm%1").arg(index + 1));
    auto* grid = new QGridLayout(frame);
    grid->setColumnMinimumWidth(kLabelColumn, kLabelWidth);
    grid->setColumnMinimumWidth(kControlColumn, kValueWidth);
    grid->setColumnMinimumWidth(kHelpColumn, kSmallButton);
    grid->setColumnMinimumWidth(kChangeColumn, kSmallButton);
    // Tight rows, so the longest page keeps the dialog small.
    grid->setVerticalSpacing(3);
    frames_[index] = frame;
    pages_->addWidget(frame);
    return frame;
}

// Adds a grey, top-aligned label in the label column; a caption over several rows sits by the
// first of them.
QLabel* PreferencesDialog::AddLabel(QGridLayout* grid, int row, const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(colours);
    grid->addWidget(label, row, kLabelColumn);
    return label;
}

// Adds a "?" button in the help column. With a topic it shows that topic's help. Without one it is
// shown greyed and does nothing.
QPushButton* PreferencesDialog::AddHelpButton(QGridLayout* grid, int row, const QString& name,
                                              std::optional<PreferencesHelp> topic) {
    auto* button = new QPushButton(QStringLiteral("?"));
    button->setObjectName(name);
    button->setFixedSize(kSmallButton, kSmallButton);
    // Not auto-default, so Enter in the dialog never presses a help button.
    button->setAutoDefault(false);
    button->setToolTip(QStringLiteral("Display help on this setting ..."));
    if (topic) {
        // The topic is captured by value, so each button keeps its own topic after this call
        // returns.
        connect(button, &QPushButton::clicked, this, [this, topic] { ShowHelp(*topic); });
    } else {
        button->setEnabled(false);
    }
    grid->addWidget(button, row, kHelpColumn);
    return button;
}

// Adds a "..." button in the change column. It is not connected here: ConnectControls wires the
// ones that change a setting.
QPushButton* PreferencesDialog::AddChangeButton(QGridLayout* grid, int row, const QString& name) {
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(name);
    button->setFixedSize(kSmallButton, kSmallButton);
    button->setAutoDefault(false);
    button->setToolTip(QStringLiteral("Change this setting ..."));
    grid->addWidget(button, row, kChangeColumn);
    return button;
}

// Adds a read-only value text in the control column. Its contents are set when the settings are
// loaded into the page.
QLineEdit* PreferencesDialog::AddValueText(QGridLayout* grid, int row, const QString& name) {
    auto* text = new QLineEdit;
    text->setObjectName(name);
    // The value is changed through its "..." button only.
    text->setReadOnly(true);
    // Takes no focus, so tabbing through the page skips these texts.
    text->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(text, row, kControlColumn);
    return text;
}

// Adds a radio button to `group` with `index` as its id. idClicked passes that id to the handlers,
// for example "optPreview(1)" sends 1 to ChooseRedraw.
QRadioButton* PreferencesDialog::AddOption(QGridLayout* grid, int row, QButtonGroup* group,
                                           const QString& name, int index, const QString& caption) {
    auto* option = new QRadioButton(caption);
    option->setObjectName(Indexed(name.toLatin1().constData(), index));
    group->addButton(option, index);
    grid->addWidget(option, row, kControlColumn);
    return option;
}

// First page: the three default folders, the four startup options with the import-dialog tick, and
// the reset button.
void PreferencesDialog::BuildStartupPage() {
    QGroupBox* frame = BuildPage(0, "External interaction + startup");
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    const struct {
        const char* label;
        const char* name;
        const char* tooltip;
        QLineEdit** box;
    } folders[] = {
        {"Import path", "txtImportImagePath", "Default import folder", &txtImportImagePath_},
        {"Export path", "txtExportImagePath", "Default export folder", &txtExportImagePath_},
        {"Save to path", "txtSaveSolutionPath", "Default SaveTo folder", &txtSaveSolutionPath_},
    };
    int row = 0;
    for (const auto& folder : folders) {
        AddLabel(grid, row, QString::fromLatin1(folder.label));
        auto* box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(folder.name));
        box->setToolTip(QString::fromLatin1(folder.tooltip));
        // The folders follow the file dialogs; what is typed here would not be kept.
        box->setReadOnly(true);
        // Read-only but clickable, so a long path can still be selected and scrolled.
        box->setFocusPolicy(Qt::ClickFocus);
        grid->addWidget(box, row, kControlColumn);
        *folder.box = box;
        // Drops the "txt" prefix: "txtImportImagePath" gives "cmdHelpImportImagePath" and
        // "cmdSetImportImagePath".
        const QString base = QString::fromLatin1(folder.name).mid(3);
        // No topic, so the folder rows' help buttons are shown greyed.
        AddHelpButton(grid, row, QStringLiteral("cmdHelp") + base, std::nullopt);
        // Created but hidden: the column keeps its width and the button keeps its object name.
        AddChangeButton(grid, row, QStringLiteral("cmdSet") + base)->setVisible(false);
        ++row;
    }

    AddLabel(grid, row, QStringLiteral("Startup options"));
    optAutoLoad_ = new QButtonGroup(this);
    const char* startup[] = {"Load backup image", "Import from clipboard", "Load default image",
                             "Do not load anything"};
    // Ids 0 to 3 follow the captions. Option 3, "Do not load anything", is the one ChooseAutoLoad
    // pairs with the import-dialog tick below.
    for (int i = 0; i < 4; ++i) {
        AddOption(grid, row, optAutoLoad_, QStringLiteral("optAutoLoad"), i,
                  QString::fromLatin1(startup[i]));
        AddHelpButton(grid, row, Indexed("cmdHelpAutoLoad", i), PreferencesHelp::AutoLoad);
        ++row;
    }
    chkImportDialog_ = new QCheckBox(QStringLiteral("Show \"import\" dialog"));
    chkImportDialog_->setObjectName(QStringLiteral("chkImportDialog"));
    grid->addWidget(chkImportDialog_, row, kControlColumn);
    // Index 4 continues the names of the four startup options' help buttons, and opens the same
    // help topic.
    AddHelpButton(grid, row, Indexed("cmdHelpAutoLoad", 4), PreferencesHelp::AutoLoad);
    ++row;

    AddLabel(grid, row, QStringLiteral("External files"));
    cmdRemovePreferencesFile_ = new QPushButton(QStringLiteral("Reset preferences ..."));
    cmdRemovePreferencesFile_->setObjectName(QStringLiteral("cmdRemovePreferencesFile"));
    cmdRemovePreferencesFile_->setToolTip(QStringLiteral("Revert to default settings"));
    cmdRemovePreferencesFile_->setAutoDefault(false);
    grid->addWidget(cmdRemovePreferencesFile_, row, kControlColumn);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpResetRemove"), PreferencesHelp::ResetRemove);
    // The stretch below the last row keeps the rows together at the top of the page.
    grid->setRowStretch(row + 1, 1);
}

// Second page: image and selection undo, the display values and the redraw mode.
void PreferencesDialog::BuildUndoDisplayPage() {
    QGroupBox* frame = BuildPage(1, "Undo + Display");
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    int row = 0;
    AddLabel(grid, row, QStringLiteral("Undo system"));
    // The caption is built for zero steps here; the loaded settings decide what it shows
    // afterwards.
    chkImageUndo_ = new QCheckBox(ImageUndoCaption(0));
    chkImageUndo_->setObjectName(QStringLiteral("chkImageUndo"));
    grid->addWidget(chkImageUndo_, row, kControlColumn);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpImageUndo"), PreferencesHelp::ImageUndo);
    cmdSetUndoSteps_ = AddChangeButton(grid, row, QStringLiteral("cmdSetUndoSteps"));
    ++row;
    chkSolutionSelectionUndo_ = new QCheckBox(QStringLiteral("Enable solution selection undo"));
    chkSolutionSelectionUndo_->setObjectName(QStringLiteral("chkSolutionSelectionUndo"));
    grid->addWidget(chkSolutionSelectionUndo_, row, kControlColumn);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpSelectionUndo"),
                  PreferencesHelp::SelectionUndo);
    ++row;

    AddLabel(grid, row, QStringLiteral("Display"));
    txtSampleRadius_ = AddValueText(grid, row, QStringLiteral("txtSampleRadius"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpSampleRadius"), PreferencesHelp::SampleRadius);
    cmdSetSampleRadius_ = AddChangeButton(grid, row, QStringLiteral("cmdSetSampleRadius"));
    ++row;
    txtMarkerRadius_ = AddValueText(grid, row, QStringLiteral("txtMarkerRadius"));
    // The marker radius row is shown greyed: both its value and its "..." button are disabled.
    txtMarkerRadius_->setEnabled(false);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpMarkerRadius"), PreferencesHelp::MarkerRadius);
    cmdSetMarkerRadius_ = AddChangeButton(grid, row, QStringLiteral("cmdSetMarkerRadius"));
    cmdSetMarkerRadius_->setEnabled(false);
    ++row;
    txtHistogramAlpha_ = AddValueText(grid, row, QStringLiteral("txtHistogramAlpha"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpHistogramAlpha"),
                  PreferencesHelp::HistogramAlpha);
    cmdSetHistogramAlpha_ = AddChangeButton(grid, row, QStringLiteral("cmdSetHistogramAlpha"));
    ++row;

    AddLabel(grid, row, QStringLiteral("Dynamic solution\nredraw behaviour"));
    optPreview_ = new QButtonGroup(this);
    const char* redraw[] = {"Force full redraw", "Preview mode", "Ultrafast preview"};
    // Ids 0 to 2: full redraw, preview and ultrafast, as ChooseRedraw reads them.
    for (int i = 0; i < 3; ++i) {
        AddOption(grid, row, optPreview_, QStringLiteral("optPreview"), i,
                  QString::fromLatin1(redraw[i]));
        AddHelpButton(grid, row, Indexed("cmdHelpPreview", i), PreferencesHelp::DynamicPreview);
        ++row;
    }
    grid->setRowStretch(row, 1);
}

// Third page: goal counts, splatter, mesh density, the bulge and pinch brushes, the light-energy
// rule and the light-rig rows.
void PreferencesDialog::BuildSolutionPage() {
    QGroupBox* frame = BuildPage(2, "Solution controls options");
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    int row = 0;
    AddLabel(grid, row, QStringLiteral("Goal sizes"));
    txtSolutionGoalCount_ = AddValueText(grid, row, QStringLiteral("txtSolutionGoalCount"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpGoalCount"), PreferencesHelp::GoalCount);
    cmdSetSolutionGoalCount_ =
        AddChangeButton(grid, row, QStringLiteral("cmdSetSolutionGoalCount"));
    ++row;

    AddLabel(grid, row, QStringLiteral("Paint splatter options"));
    txtPaintSplatterSize_ = AddValueText(grid, row, QStringLiteral("txtPaintSplatterSize"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpSplatterSize"), PreferencesHelp::SplatterSize);
    cmdSetPaintSplatterSize_ =
        AddChangeButton(grid, row, QStringLiteral("cmdSetPaintSplatterSize"));
    ++row;
    chkGeoSplatter_ = new QCheckBox(QStringLiteral("Geometrically corrected splatters"));
    chkGeoSplatter_->setObjectName(QStringLiteral("chkGeoSplatter"));
    grid->addWidget(chkGeoSplatter_, row, kControlColumn);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpGeoSplatter"), PreferencesHelp::GeoSplatter);
    ++row;

    AddLabel(grid, row, QStringLiteral("Mesh-weight\ndensity options"));
    optMeshSize_ = new QButtonGroup(this);
    const char* density[] = {"Coarse", "Medium", "Fine"};
    // Ids 0 to 2 index kMeshSizes in ChooseMeshSize.
    for (int i = 0; i < 3; ++i) {
        AddOption(grid, row, optMeshSize_, QStringLiteral("optMeshSize"), i,
                  QString::fromLatin1(density[i]));
        AddHelpButton(grid, row, Indexed("cmdHelpMeshSize", i), PreferencesHelp::MeshDensity);
        ++row;
    }

    AddLabel(grid, row, QStringLiteral("Bulge + Pinch tool settings"))->setWordWrap(true);
    txtBulgeBrush_ = AddValueText(grid, row, QStringLiteral("txtBulgeBrush"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpBulgeBrush"), PreferencesHelp::BulgeBrush);
    cmdSetBulgeBrush_ = AddChangeButton(grid, row, QStringLiteral("cmdSetBulgeBrush"));
    ++row;
    txtPinchBrush_ = AddValueText(grid, row, QStringLiteral("txtPinchBrush"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpPinchBrush"), PreferencesHelp::PinchBrush);
    cmdSetPinchBrush_ = AddChangeButton(grid, row, QStringLiteral("cmdSetPinchBrush"));
    ++row;

    // The radiance road's cell rule; it lives in the radiance settings file.
    AddLabel(grid, row, QStringLiteral("Light energies"));
    chkRegionCells_ = new QCheckBox(QStringLiteral("Light energies by sampler regions"));
    chkRegionCells_->setObjectName(QStringLiteral("chkRegionCells"));
    chkRegionCells_->setToolTip(QStringLiteral(
        "Median cut and variance minimisation: each light carries the energy of the region the "
        "sampler cut for it. Off, and for every other solution: the energy of the directions "
        "nearest to it (its Voronoi cell)."));
    // Set from the radiance settings before the toggle handler is connected, so building the page
    // neither saves the radiance file nor redraws.
    chkRegionCells_->setChecked(document_.RadianceState().settings.cellRule == "region");
    grid->addWidget(chkRegionCells_, row, kControlColumn);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpRegionCells"), PreferencesHelp::RegionCells);
    // toggled fires on any change of the tick, not only on a click, so any later setChecked also
    // saves the radiance file and redraws.
    connect(chkRegionCells_, &QCheckBox::toggled, this, [this](bool on) {
        // Only the two rule names "region" and "voronoi" are written from here.
        document_.RadianceState().settings.cellRule = on ? "region" : "voronoi";
        document_.SaveRadianceState();
        // Takes effect at once: the redraw has the fidelity figures measure the solution again
        // with its energies from the rule now in force.
        RedrawOverlays();
    });
    ++row;
    // The light-rig rows follow the energy rule, and the stretch row is set below them.
    BuildLightRigRows(grid, row);
    grid->setRowStretch(row, 1);
}

// Fourth page: the colorize channel, the edge detection used by the scribble filter and the
// negative mirror colour.
void PreferencesDialog::BuildFilterPage() {
    QGroupBox* frame = BuildPage(3, "Filter options");
    auto* grid = static_cast<QGridLayout*>(frame->layout());
    int row = 0;
    AddLabel(grid, row, QStringLiteral("Filters"));
    optColorize_ = new QButtonGroup(this);
    const char* channels[] = {"Colorize hue channel", "Colorize saturation channel",
                              "Colorize luminance channel"};
    // Ids 0 to 2 select the hue, saturation or luminance flag in ChooseColorize.
    for (int i = 0; i < 3; ++i) {
        AddOption(grid, row, optColorize_, QStringLiteral("optColorize"), i,
                  QString::fromLatin1(channels[i]));
        AddHelpButton(grid, row, Indexed("cmdHelpColorizeHue", i),
                      PreferencesHelp::ColorizeChannel);
        ++row;
    }
    optScribble_ = new QButtonGroup(this);
    const char* edges[] = {"Blurred edge detection (recommended)", "Filtered edge detection",
                           "Posterized edge detection", "Despeckled edge detection"};
    // These ids (0 to 3) are stored directly as the scribble filter setting.
    for (int i = 0; i < 4; ++i) {
        AddOption(grid, row, optScribble_, QStringLiteral("optScribble"), i,
                  QString::fromLatin1(edges[i]));
        AddHelpButton(grid, row, Indexed("cmdHelpScribbleType", i), PreferencesHelp::ScribbleType);
        ++row;
    }

    AddLabel(grid, row, QStringLiteral("Negative mirror colour"))->setWordWrap(true);
    // The swatch stretches beside its Default button, and both share the control column.
    auto* colourRow = new QHBoxLayout;
    lblNegativeColour_ = new QLabel;
    lblNegativeColour_->setObjectName(QStringLiteral("lblNegativeColour"));
    // Filled background, so the swatch shows the colour its palette holds.
    lblNegativeColour_->setAutoFillBackground(true);
    lblNegativeColour_->setFrameShape(QFrame::Box);
    lblNegativeColour_->setMinimumSize(120, kSmallButton);
    cmdDefaultNegativeColour_ = new QPushButton(QStringLiteral("Default"));
    cmdDefaultNegativeColour_->setObjectName(QStringLiteral("cmdDefaultNegativeColour"));
    cmdDefaultNegativeColour_->setAutoDefault(false);
    colourRow->addWidget(lblNegativeColour_, 1);
    colourRow->addWidget(cmdDefaultNegativeColour_);
    grid->addLayout(colourRow, row, kControlColumn);
    AddHelpButton(grid, row, QStringLiteral("cmdHelpNegativeColour"),
                  PreferencesHelp::NegativeColour);
    cmdSetNegativeColour_ = AddChangeButton(grid, row, QStringLiteral("cmdSetNegativeColour"));
    ++row;
    grid->setRowStretch(row, 1);
}

// Parented to the dialog here, and placed in the bottom row by the constructor.
void PreferencesDialog::BuildButtons() {
    cmdGlobalHelp_ = new QPushButton(QStringLiteral("Help"), this);
    cmdGlobalHelp_->setObjectName(QStringLiteral("cmdGlobalHelp"));
    cmdGlobalHelp_->setAutoDefault(false);
    cmdClose_ = new QPushButton(QStringLiteral("Close"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setAutoDefault(false);
}

}  // namespace hv
