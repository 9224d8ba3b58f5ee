// An output that replaces the file of its name only once it is complete, so
// that a run that fails or is interrupted leaves the previous file (or none)
// and never a torn one.
//
// The output is written into a temporary file beside its target (see
// Vorlaeufig in dateisystem.h) and put in its place once it is closed
// without error. The target is the file a write under the name would reach:
// a symbolic link is followed and stays a link; an existing target keeps its
// permission bits.
//
// Written in place instead, as a plain open for writing would: an existing
// target that is not a regular file (a device, a FIFO) or that has further
// hard links (renaming would part it from them), and an output whose folder
// takes no new file at all although the output itself can be opened.
#pragma once

#include <cstdio>
#include <string>

#include "recordio/dateisystem.h"

// Opens the output name for writing; nullptr with errno when it cannot be
// opened (the cases of a plain open for writing, and a temporary file that
// cannot be had for another reason than a folder that refuses it). A
// temporary file is registered for removal on interruption until it is
// forgotten (VergissVorlaeufigeDatei); vorlaeufig must not move meanwhile.
std::FILE* OeffneZumErsetzen(const std::string& name, Vorlaeufig& vorlaeufig);
