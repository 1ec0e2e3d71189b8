#pragma once

namespace hv {

class LightingDocument;
class Prompter;
class WindowServices;

/// The commands that write the wrapper image somewhere else, over a document: export to a file
/// of the user's choice, a copy on the clipboard, and a scaled copy as the colour picker's user
/// palette or as the default image of the start-up choice. None changes the wrapper image, so
/// none redraws. All three are borrowed and must outlive the commands.
class ImageFileCommands {
  public:
    ImageFileCommands(LightingDocument& document, Prompter& prompter, WindowServices& window);

    /// File > Export: the save dialog and the write, with the controls disabled meanwhile; a
    /// cancelled dialog says nothing, a failed write says so.
    void ExportImage();
    /// Image > Copy: nothing without a wrapper image.
    void CopyImage();
    /// File > Create palette / Create default wrapper: a failure is told in a box.
    void SaveAsPalette() { SaveImageAsKind(true); }
    void SaveAsDefaultWrapper() { SaveImageAsKind(false); }

  private:
    void SaveImageAsKind(bool palette);

    LightingDocument& document_;
    Prompter& prompter_;
    WindowServices& window_;
};

}  // namespace hv
