#pragma once

class EditorHost;
class QWidget;
class RecoveryService;

// At start: the unsaved texts that workbenches which did not end normally left behind are offered
// back, one by one, each to be restored, compared with its file on disk, or discarded, or all the
// rest at once. A restored text opens in a new window of host as its file would (an unnamed one as
// a new model), modified; it is kept again under this session before the old records go.
void offerRecovery(RecoveryService &service, EditorHost &host, QWidget *parent);
