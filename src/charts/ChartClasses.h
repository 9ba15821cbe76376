// Registration of the charts' persistent classes, and the chart that every dataset draws.
#pragma once

class CDataSet;

// The chart resource (type 2), the chart and its items.
void RegisterChartClasses();

// A dataset's attached chart: one line for the dataset in a chart of its domain with an
// empty title, phase shown unless it is time data; no chart for a dataset without points.
// Answers 1.
int BuildDataSetChart(CDataSet& dataset);
