#pragma once

// The help file's topics of experiments, by their context numbers (help/zelvar.qhp).
namespace ExperimentHelp {

constexpr int Experiment = 420; // "Эксперимент...": replications, confidence level, runs at once
constexpr int Cluster = 421;    // "Для кластера...": the experiment prepared for a cluster

} // namespace ExperimentHelp
