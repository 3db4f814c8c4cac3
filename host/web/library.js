// The page's side of the frame wait: the show suspends here and the page's script resumes it.
mergeInto(LibraryManager.library, {
    orv_wait_frame__deps: ['$Asyncify'],
    orv_wait_frame__sig: 'v',
    orv_wait_frame: function () {
        return Asyncify.handleSleep(function (wakeUp) {
            Module['orvFrameDrawn'](wakeUp);
        });
    },
});
