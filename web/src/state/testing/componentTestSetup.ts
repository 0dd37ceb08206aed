import { configure } from "@testing-library/react";

// A wait for something on the screen ends as soon as it shows; its limit only decides how long a
// loaded machine may take before the test counts as failed, so it is far above a quiet run's.
configure({ asyncUtilTimeout: 10_000 });
