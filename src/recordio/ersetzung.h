// An output that replaces the file of its name only once it is complete, so
// that a run that fails or is interrupted leaves the previous file (or none)
// and never a torn one.
//
// The output is written into a temporary file created exclusively beside its
// target, under a hidden name made of the target's name and a random part,
// and renamed over the target once it is closed without error. The target is
// the file a write under the name would reach: a symbolic link is followed and
// stays a link; an existing target keeps its permission bits.
//
// Written in place instead, as a plain open for writing would: an existing
// target that is not a regular file (a device, a FIFO) or that has further
// hard links (renaming would part it from them), and an output whose folder
// takes no temporary file although the output itself can be opened.
#pragma once

#include <cstdio>
#include <string>

struct Ersetzung {
  std::string ziel;        // the file to be replaced
  std::string vorlaeufig;  // the temporary file; empty when written in place
  void* griff = nullptr;   // the temporary file's Windows handle
};

// Opens the output name for writing; nullptr with errno when it cannot be
// opened at all (the same cases as a plain open for writing). A temporary
// file is registered for removal on interruption until it is forgotten
// (VergissVorlaeufigeDatei); ersetzung must not move meanwhile.
std::FILE* OeffneZumErsetzen(const std::string& name, Ersetzung& ersetzung);
