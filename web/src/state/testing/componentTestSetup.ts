import { configure } from "@testing-library/react";

// A wait for something on the screen ends as soon as it shows; its limit only decides how long a
// loaded machine may take before the test counts as failed, so it is far above a quiet run's.
configure({ asyncUtilTimeout: 10_000 });

// jsdom times its animation frames from the window's creation, where a browser times them as
// `performance.now()`; the page's idle slices compare the two.
const jsdomAnimationFrame = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) => jsdomAnimationFrame(() => callback(performance.now()));
