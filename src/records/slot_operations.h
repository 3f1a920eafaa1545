// The registry slots of one employee, from the registry menu (show, correct,
// sum into, delete: declared in frame/menu_actions.h), and the overwrite
// question of the payroll runs asked on the status line.
#pragma once
#include "session/menu_actions.h"
#include "store/registry_file.h"

namespace misthos {

struct Session;

// "Το ΜΗΤΡΩΟ είναι ήδη γραμμένο ... Να καταχωρηθεί ;" on the status line from
// column 5, answered yes or no.
class ScreenOverwriteQuestion : public OverwriteQuestion {
public:
    explicit ScreenOverwriteQuestion(Session& session) : session_(session) {}
    bool confirm() override;
private:
    Session& session_;
};

}  // namespace misthos
