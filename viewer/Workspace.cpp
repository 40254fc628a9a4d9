/*
 * Builds the workspace with its three ZVFilRcd records set by InitZVF.
 */
#include "viewer/Workspace.h"

namespace kvd {

Workspace::Workspace() {
    InitZVF(ZVRcdA);
    InitZVF(ZVRcdC);
    InitZVF(ZVRcdX);
}

}  // namespace kvd
