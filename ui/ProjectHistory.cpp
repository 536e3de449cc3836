// ProjectHistory: the project's states before and after each edit, as steps that "Cofnij" and "Ponów" take.
#include "ui/ProjectHistory.h"

namespace ProjectHistory {

ProjectFile::Project HeaderOf(ProjectFile::Project &project)
{
    // Every member but the rooms, whatever the project holds: the rooms are set aside
    // while the rest is copied.
    std::vector<ProjectFile::ProjectRoom> rooms = std::move(project.Rooms);
    project.Rooms.clear();
    ProjectFile::Project header = project;
    project.Rooms = std::move(rooms);
    return header;
}

bool SameProject(const State &a, const State &b)
{
    return a.Ids == b.Ids && a.Rooms == b.Rooms && ProjectFile::WriteProject(a.Header) == ProjectFile::WriteProject(b.Header);
}

Step::Step(const QString &what, State before, State after, Restore restore)
    : QUndoCommand(what), m_before(std::move(before)), m_after(std::move(after)), m_restore(std::move(restore))
{
}

void Step::undo()
{
    m_restore(m_before);
    m_done = false;
}

void Step::redo()
{
    if (m_done)
        return;
    m_restore(m_after);
    m_done = true;
}

} // namespace ProjectHistory
