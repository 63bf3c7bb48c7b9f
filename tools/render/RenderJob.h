#pragma once

#include "tools/render/RenderOptions.h"

namespace torvane::render
{
// One render from start to end: opens the input (or makes the demo input), sets up the
// processor (saved state, then the parameter texts, then the seed), renders and writes the
// output WAV. Reports what it did on stdout; throws a RenderError on any failure, leaving any
// existing output file untouched.
void runRenderJob (const RenderOptions& options);

// Refuses (with a RenderError) a batch that would write onto one of its own inputs or states,
// twice onto one file, or onto something that is not a regular file: before anything renders.
void checkRenderJobs (const std::vector<RenderOptions>& jobs);
} // namespace torvane::render
