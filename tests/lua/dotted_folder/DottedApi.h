// The one function of the dotted-folder check's package.
#pragma once

int dotted_answer();
