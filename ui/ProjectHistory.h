// ProjectHistory: the project's states before and after each edit, as steps that "Cofnij" and "Ponów" take.
#pragma once

#include "roomfile/ProjectFile.h"

#include <QUndoCommand>
#include <functional>
#include <memory>
#include <vector>

namespace ProjectHistory {

// A room as an edit left it. A room an edit does not touch keeps its pointer, so the
// states of many steps share it and a step costs little more than the rooms it changed.
using SharedRoom = std::shared_ptr<const ProjectFile::ProjectRoom>;

// The whole project at one moment, as the windows showed it.
struct State
{
    ProjectFile::Project Header;  // everything but the rooms (Rooms is empty)
    std::vector<quint64> Ids;     // each room's id, in the project's order
    std::vector<SharedRoom> Rooms;
    std::vector<quint64> Selected;  // the selected rooms' ids
    quint64 Current = 0;            // the room on screen; 0 for none
};

// The project without its rooms (they are set aside while it is copied, not copied).
ProjectFile::Project HeaderOf(ProjectFile::Project &project);
// True when the two states hold the same project (the selection aside).
bool SameProject(const State &a, const State &b);

// One step: undone, the state before is put back; done again, the state after. The
// step is pushed once its edit has been made, so its first redo does nothing.
class Step : public QUndoCommand
{
public:
    using Restore = std::function<void(const State &)>;
    Step(const QString &what, State before, State after, Restore restore);
    void undo() override;
    void redo() override;

private:
    State m_before, m_after;
    Restore m_restore;
    bool m_done = true;
};

} // namespace ProjectHistory
