#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>
#include <string_view>

#include "display/viewport_renderer.h"

class QAction;

namespace hv {

/// What sub-windows, dialogs, tools and commands ask of the window that shows the document
/// (LightingDocument): the status line, the viewport redraw, the window's run state. The main
/// window implements it; everything runs on the user-interface thread, and the calls that let
/// pending window events run (ShowStatus, RedrawViewport, RunPendingEvents) may enter other
/// handlers meanwhile.
class WindowServices {
  public:
    /// Writes to the status line, shows it and lets pending window events run. A notice is
    /// ShowStatus(text, "", 1); a progress step ShowStatus("", step, percent). Always true.
    virtual bool ShowStatus(const QString& strMessage, const QString& strDetail,
                            int bytProgress) = 0;
    /// A figure that stands in the status line's detail zone while nothing else needs it (the
    /// fidelity meter's diffuse error). Empty: none.
    virtual void SetStandingDetail(const QString& text) = 0;
    /// The one redraw of the viewport; false when there is no wrapper image.
    virtual bool RedrawViewport(RedrawMode mode) = 0;
    /// Lets pending window events run once (painting among them).
    virtual void RunPendingEvents() = 0;
    /// Enables or disables every control of the window but the ones named in `exceptions`: long
    /// commands disable them while they work, so that no handler is entered again meanwhile.
    virtual bool EnableForm(const QStringList& exceptions, bool blnEnabled) = 0;
    /// Places the window's controls from the settings (dome size and toolbar heights).
    virtual void LayoutMainWindow() = 0;

    /// True once the shutdown sequence has run: nothing may be stored or drawn any more.
    virtual bool IsShutDown() const = 0;
    /// True while the intensity analysis panel covers the viewport, until a redraw.
    virtual bool HistogramPanelShown() const = 0;
    /// The viewport tool chosen ("Nothing", "AddDelete", "PinchBulge", "CropSelection", ...).
    virtual const std::string& CurrentTool() const = 0;
    /// The stop request of a simulation that runs while a Solution button is held.
    virtual bool StopSimulation() const = 0;
    virtual void SetStopSimulation(bool stop) = 0;

    /// The action of a menu item or a menu by control name; nullptr for an unknown name.
    virtual QAction* Action(std::string_view name) const = 0;
    /// The window itself: the parent of the sub-windows and dialogs, the frame they stand beside.
    virtual QWidget& HostWidget() = 0;

  protected:
    ~WindowServices() = default;
};

}  // namespace hv
