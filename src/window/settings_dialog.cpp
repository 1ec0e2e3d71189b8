/*
 * Provides ShowSettingsDialog with the header's signature; as written it yields nullopt for any
 * request.
 */
#include "window/settings_dialog.h"

namespace hv {

std::optional<NumberDialogAnswer> ShowSettingsDialog(const NumberDialogRequest& request,
                                                     QWidget* owner) {
    (void)request;
    (void)owner;
    return std::nullopt;
}

}  // namespace hv
