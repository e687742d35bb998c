// Starting the web browser on the HTML report at the end of a run.
#pragma once

// With option -b, a known browser and an HTML report written: starts the
// browser in the background on "<cwd>/html/<HTML main page>". A browser that
// is not executable ends the run.
void StartBrowser();
