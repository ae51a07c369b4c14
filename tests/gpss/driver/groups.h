#pragma once

#include "check.h"
#include "options.h"

// Each group returns its number of failed checks.

// gpssrept.exe alone, on hand-written results files.
int reportLayoutTests(const Options &options, Checker &c);
int reportEncodingTests(const Options &options, Checker &c);
int reportSectionsTests(const Options &options, Checker &c);
int reportBadInputTests(const Options &options, Checker &c);
int reportUsageTests(const Options &options, Checker &c);

// The simulator and the report program together, on the models in tests/gpss/models.
int exactModelTests(const Options &options, Checker &c);
int repeatedRunTests(const Options &options, Checker &c);
int modelErrorTests(const Options &options, Checker &c);
int queueingTheoryTests(const Options &options, Checker &c);
int lossAndFunctionTests(const Options &options, Checker &c);
// Matrices, QTABLE, FVARIABLE, BVARIABLE, FUNCTION E and M, and the job shop example.
int matrixModelTests(const Options &options, Checker &c);
int matrixErrorTests(const Options &options, Checker &c);
int matrixExampleTests(const Options &options, Checker &c);
int machineShopTests(const Options &options, Checker &c);
int assemblyModelTests(const Options &options, Checker &c);

// gpsspc.exe --session through its pipes.
int sessionStepTests(const Options &options, Checker &c);
int sessionReportTests(const Options &options, Checker &c);
int sessionCommandTests(const Options &options, Checker &c);

// The example models of gpss/examples.
int telephoneExchangeTests(const Options &options, Checker &c);
int bankTests(const Options &options, Checker &c);
int examplesRunCleanTests(const Options &options, Checker &c);
